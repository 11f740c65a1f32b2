#include "SportsPanelController.h"

#include "moc_SportsPanelController.cpp"
