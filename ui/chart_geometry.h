#pragma once
// Plotting rectangle, hit bands and mouse decisions: pure functions of sizes and points.
