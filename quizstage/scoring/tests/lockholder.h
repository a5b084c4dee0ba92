#pragma once
// LockHolder now lives with the other shared test fixtures.
#include "core/testsupport/lockholder.h"
