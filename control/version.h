// The control's fixed version and notice texts.
#pragma once

namespace qz {

// What POS_Ver and TAL_LIX_Soft_Ver return: the version, a blank, a notice.
inline constexpr char16_t kVersionText[] =
    u"TAL_LIX Version 401.03.16.02 QZTALLIX card payment bridge control";

// The caption of the form's label, short enough to show whole in a site of
// the form's size; the same in the 32-bit and 64-bit builds.
inline constexpr char16_t kLabelCaption[] = u"POS(32) 401.03.16.02 QZTALLIX";

// The about box's two fixed lines.
inline constexpr char16_t kAboutLine1[] = u"Card payments through the TAL_LIX bridge box";
inline constexpr char16_t kAboutLine2[] = u"Control version 401.03.16.02";

}  // namespace qz
