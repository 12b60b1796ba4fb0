// Benchmarks of the workloads that matter, each a plain function that times
// itself and prints its figures. The benchmark program's main calls them.
#pragma once

// Loads the shipped reference airfields and times the look-ups on them.
void RunAirfieldsBench();

// Writes then parses a 10 MB XML exchange-style file.
void RunXmlBench();
