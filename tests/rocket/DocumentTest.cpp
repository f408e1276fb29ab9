#include "RocketFixture.h"
