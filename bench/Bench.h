// Benchmarks of the program's heavy workloads, run by hand from the
// benchmark program. Each prints its figures to standard output.
#pragma once

// Loads the shipped reference airfields and times the look-ups on them.
void RunAirfieldsBench();
