#include "chart_geometry.h"
