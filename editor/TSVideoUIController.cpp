#include "TSVideoUIController.h"
