// The small 3-D kit: 4x4 float matrices for row vectors (p' = p * M), axis-
// aligned boxes, an eight-corner box with integer screen bounds, and the
// segment-against-sphere test.
#pragma once

#include "Point.h"

#include <stdint.h>

// Element (row r, column c) at index 4r + c. The translation is in elements
// 12, 13 and 14; the transforms never read elements 3, 7 and 11.
class CMatrix4X4
{
public:
                CMatrix4X4() { SetIdentity(); }

    void        SetIdentity();
    void        SetZero();
    void        Copy(const CMatrix4X4& other) { *this = other; }

    void        SetTranslation(float x, float y, float z);
    void        SetTranslation(const C3DVector& offset);
    void        SetScale(float sx, float sy, float sz);
    // Axis 0 = x, 1 = y, 2 = z; a positive angle turns y toward z about x,
    // z toward x about y and x toward y about z. Another axis value only
    // clears the translation and sets element 15.
    void        SetRotation(float angle, int32_t axis);
    void        SetRotationAboutAxis(float angle, const C3DVector& axis);

    // Rotate about x, then y, then z, then translate.
    void        SetTransform(float x, float y, float z, float angleX, float angleY, float angleZ);
    void        SetTransform(const C3DVector& position, const C3DVector& angles);
    // Translate, then rotate about z, y and x: with every value negated this
    // undoes SetTransform of the same values.
    void        SetReverseTransform(float x, float y, float z,
                                    float angleX, float angleY, float angleZ);
    void        SetReverseTransform(const C3DVector& position, const C3DVector& angles);

    static void Multiply(CMatrix4X4& out, const CMatrix4X4& a, const CMatrix4X4& b);  // out = a * b
    void        MultiplyInPlace(const CMatrix4X4& m);                                  // this = this * m

    void        TransformPoint(C3DVector& point) const;                     // with the translation
    void        TransformPoint(C3DVector& out, const C3DVector& in) const;
    void        TransformVector(C3DVector& vector) const;                   // rotation and scale only
    void        TransformVector(C3DVector& out, const C3DVector& in) const;

    // This becomes the inverse of the source. Answers 0 for a singular source
    // (the elements are then not finite), otherwise 1.
    int         Invert(const CMatrix4X4& source);
    int         InvertInPlace();

    float       m_Elements[16];
};

class CBoundingBox3D
{
public:
                CBoundingBox3D() { Clear(); }

    void        Clear();                            // corners 0, holding no point
    void        AddPoint(const C3DVector& point);
    void        AddBox(const CBoundingBox3D& other);         // its two corners, valid or not
    void        AddBoxCorners(const CBoundingBox3D& other);  // its eight corners
    // Minimum corner, with x from the maximum when bit 0 is set, y for bit 1, z for bit 2.
    C3DVector   GetCorner(uint32_t index) const;
    const C3DVector& GetMin() const { return m_Min; }
    const C3DVector& GetMax() const { return m_Max; }
    bool        IsValid() const { return m_Valid != 0; }
    // The box around the eight transformed corners.
    void        Transform(const CMatrix4X4& matrix, CBoundingBox3D& out) const;

private:
    C3DVector   m_Min;
    C3DVector   m_Max;
    int32_t     m_Valid;                // 0 while the box holds no point
};

// Eight free corners (a box after any transform) with their bounding box and
// the integer rectangle that covers them.
class CBoxCorners
{
public:
                CBoxCorners();                      // all corners at the origin

    void        UpdateBounds();
    C3DVector   GetCentre() const;                  // mean of the eight corners
    void        ScaleAboutCentre(float factor);

    C3DVector       m_Corners[8];
    CBoundingBox3D  m_Box;              // bounding box of the corners after UpdateBounds
    int32_t         m_Left;             // floor of the minimum x
    int32_t         m_Top;              // floor of the minimum y
    int32_t         m_Right;            // ceiling of the maximum x
    int32_t         m_Bottom;           // ceiling of the maximum y
};

class CSegment3D
{
public:
    void        Set(const C3DVector& from, const C3DVector& to);

    C3DVector   m_Origin;
    C3DVector   m_Direction;            // unit length unless the length is 0
    float       m_Length = 0.0f;
};

// Whether the segment meets the sphere. The normal and distance of the hit
// are written only when asked for (non-null). With the start-inside flag a
// segment starting in the sphere hits at distance 0.
int IntersectSegmentSphere(float radius, const CSegment3D& segment, const C3DVector& centre,
                           C3DVector* normal, float* distance, bool startInsideHits);
