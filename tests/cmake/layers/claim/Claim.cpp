#include "low/Low.h"

#include "side/Side.h"
