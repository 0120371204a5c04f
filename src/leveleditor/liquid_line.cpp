#include "leveleditor/liquid_line.h"
