#pragma once

#include "townplan.h"

namespace corvetta::samplegen {

// SampleTown, the fictional town of the sample project: its stations, four lines and the
// town map, with the name placements that keep names off the lines and off each other.
TownPlan sampleTownPlan();

} // namespace corvetta::samplegen
