// The font registry and the file system, put back around every test of this binary.
#include "FontTestSupport.h"

namespace {

const bool s_Registered = TestIsolation::AddReset(FontTestSupport::ResetFontState);

} // namespace
