// The program runner moved to the shared test support; kept for the tests that include it here.
#pragma once
#include "support/child.h"
