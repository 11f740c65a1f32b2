#include "TivMediaBinController.h"
