// The shared display formulas, in the order they were always created.
#include "Formula.h"

CMultipleFormula<float>     g_RadiansToDegreesFormula(57.2957763671875f);
CMultipleFormula<float>     g_PercentFormula(100.0f);
CMultipleFormula<float>     g_ThousandFormula(1000.0f);
CAddFormula<uint32_t>       g_OneBasedFormula(1u);
CReciprocalFormula<float>   g_ReciprocalFormula;
CSquareFormula<float>       g_SquareFormula;
CSquareRootFormula<float>   g_SquareRootFormula;
