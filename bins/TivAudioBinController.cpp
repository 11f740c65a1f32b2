#include "TivAudioBinController.h"
