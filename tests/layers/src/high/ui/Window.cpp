#include "high/ui/Window.h"

#include "high/High.h"
#include "low/Low.h"
