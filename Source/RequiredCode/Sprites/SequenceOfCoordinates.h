// Points that belong to the frames of a sequence, one per frame (point k to frame k), relative
// to the frame's hot spot. A sequence carries them only when its object file gives the dynamic
// property "Sequence of Coordinates" a value; the editors' previews show and set them.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "Point.h"

class CPObjectProperty;
class CSequence;

class CSequenceOfCoordinates : public CObject
{
    DECLARE_CLASS_INFO(CSequenceOfCoordinates, CObject)

public:
                        CSequenceOfCoordinates();
                        ~CSequenceOfCoordinates() override;

    CArrayPOD<CPoint>   m_Coordinates;      // "Coordinates", elements "Coordinate" as "%d,%d"
};

// The owned-object property "Sequence of Coordinates", registered on CSequence (and every class
// below it) when the program starts.
CPObjectProperty*           GetSequenceCoordinatesProperty();

// None when the sequence does not carry the property. When it carries it without an object, a
// new empty one is stored as its value and answered; else the stored one.
CSequenceOfCoordinates*     GetSequenceCoordinates(CSequence* sequence);
