// Per-frame points of sequences and the dynamic property that carries them.
#include "SequenceOfCoordinates.h"

#include "ArrayProperty.h"
#include "ClassInfo.h"
#include "ObjectPointerProperty.h"
#include "Sequence.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

namespace {

// Given with the line number to the tracked new in place of __FILE__.
const char kSourcePlace[] = "Source/RequiredCode/Sprites/SequenceOfCoordinates";

} // namespace

IMPLEMENT_CLASS_INFO(CSequenceOfCoordinates, 0.0f)
{
    CLASS_ARRAY_PROPERTY("Coordinates", m_Coordinates, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CPointProperty, CPoint, "Coordinate", PROPERTY_SHOWN, int32_t(0),
                                          int32_t(0), CPointProperty::Setter()));
}

CSequenceOfCoordinates::CSequenceOfCoordinates()
{
}

CSequenceOfCoordinates::~CSequenceOfCoordinates()
{
    DestructOwnProperties();
}

CPObjectProperty* GetSequenceCoordinatesProperty()
{
    // The static's initialiser runs once, so the property is created and registered a single time
    // however many callers ask, and they all get the same pointer.
    static CPObjectProperty* const s_pProperty = [] {
        CPObjectProperty* property = new (kSourcePlace, __LINE__)
            CPObjectProperty("Sequence of Coordinates", 0, uint32_t(sizeof(CObject*)),
                             CSequenceOfCoordinates::SGetClassInfo(), PROPERTY_SHOWN, nullptr,
                             CPObjectProperty::Setter());
        RegisterDynamicProperty(CSequence::SGetClassInfo(), property, DYNAMIC_MENU_ENABLED, nullptr);
        return property;
    }();
    return s_pProperty;
}

namespace {
// The variable exists for its initialiser: it registers the property during start-up instead of at
// the first lookup, so that sequences read later find it on their class.
[[maybe_unused]] CPObjectProperty* const g_pCoordinatesRegistered = GetSequenceCoordinatesProperty();
} // namespace

CSequenceOfCoordinates* GetSequenceCoordinates(CSequence* sequence)
{
    if (!sequence)
        return nullptr;
    CPObjectProperty* property = GetSequenceCoordinatesProperty();
    // Asking first keeps a lookup from giving the property to a sequence that does not carry it.
    // Past this point the sequence has a value, though perhaps an empty one.
    if (!property->HasDynamicValue(sequence))
        return nullptr;
    CObject* held = property->GetDynamicObject(sequence);
    if (held && held->IsKindOf(CSequenceOfCoordinates::SGetClassInfo()))
        return static_cast<CSequenceOfCoordinates*>(held);
    // The property admits only this class; anything else held is replaced like an empty value.
    CSequenceOfCoordinates* coordinates = new (kSourcePlace, __LINE__) CSequenceOfCoordinates;
    coordinates->ResetToDefaults();
    // Once stored, the object belongs to the sequence's property, so the caller must not delete
    // it. The next call finds it above and answers the same one.
    property->SetDynamicObject(sequence, coordinates);
    return coordinates;
}
