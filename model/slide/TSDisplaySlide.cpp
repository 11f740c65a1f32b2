#include "TSDisplaySlide.h"

TSDisplaySlide::TSDisplaySlide() = default;

TSDisplaySlide::~TSDisplaySlide() = default;
