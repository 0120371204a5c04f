#include "leveleditor/marker_drag.h"
