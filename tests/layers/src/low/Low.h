#pragma once
// Reaches up twice; the other includes are allowed or name no folder.
#include <string>

#include "Version.h"
#include "high/High.h"
#include "high/ui/Window.h"
#include "low/Other.h"
