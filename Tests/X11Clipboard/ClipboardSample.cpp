/*
 * Declares the sample's two fields as properties, so a copied object's text carries both to the
 * pasting process.
 */
#include "ClipboardSample.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

IMPLEMENT_CLASS_INFO(CClipboardSample, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Number", nullptr, m_Number, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CJStringProperty, "Text", nullptr, m_Text, PROPERTY_SHOWN, "", nullptr);
}
