#include "TrayFixture.h"
