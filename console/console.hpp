// The console layer: the only way the programs reach their standard streams.
#pragma once

#include "console/failure_stop.hpp"
#include "console/failures.hpp"
#include "console/fields.hpp"
#include "console/input.hpp"
#include "console/output.hpp"
