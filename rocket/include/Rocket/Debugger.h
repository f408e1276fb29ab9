#pragma once

#include <Rocket/Debugger/Debugger.h>
