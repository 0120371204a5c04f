#include "room/possessors.h"
