/*
 * Adds no behaviour to QApplication; argc must outlive the object.
 */
#pragma once

#include <QApplication>

// The application object.
class TSApplication : public QApplication {
    Q_OBJECT
public:
    TSApplication(int& argc, char** argv) : QApplication(argc, argv) {}
};
