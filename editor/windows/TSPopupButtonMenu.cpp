#include "TSPopupButtonMenu.h"

#include "moc_TSPopupButtonMenu.cpp"
