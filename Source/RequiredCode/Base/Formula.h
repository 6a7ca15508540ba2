// Display formulas: how a numeric property's stored value is shown and typed in the object
// editor (a ratio edited as a percentage, radians as degrees, a 0-based index from 1).
// Files and streams always hold the stored value; only the editor converts.
#pragma once

#include "MathUtil.h"

#include <stdint.h>

// A conversion between the stored and the shown value. Formulas are constant after their
// construction: one object may serve any number of descriptors, which never own it.
template <class T>
class CFormula
{
public:
    constexpr           CFormula() {}
    virtual             ~CFormula() {}

    virtual T           ToDisplay(T stored) const = 0;
    virtual T           FromDisplay(T shown) const = 0;
};

// The identity. Every new numeric descriptor points at the shared one of its value type.
template <class T>
class CNullFormula : public CFormula<T>
{
public:
    constexpr           CNullFormula() {}

    T                   ToDisplay(T stored) const override  { return stored; }
    T                   FromDisplay(T shown) const override { return shown; }

    // The shared identity of the type: made on first use, lives until the program ends.
    static CNullFormula* SGetShared()
    {
        static CNullFormula s_Shared;
        return &s_Shared;
    }
};

// Shown = stored times the factor, in the arithmetic of T (single precision for float).
template <class T>
class CMultipleFormula : public CFormula<T>
{
public:
    explicit constexpr  CMultipleFormula(T factor) : m_Factor(factor) {}

    T                   ToDisplay(T stored) const override  { return stored * m_Factor; }
    T                   FromDisplay(T shown) const override { return shown / m_Factor; }
    T                   GetFactor() const                   { return m_Factor; }

private:
    T                   m_Factor;
};

// Shown = stored plus the addend; for an unsigned T both directions wrap modulo 2^32.
template <class T>
class CAddFormula : public CFormula<T>
{
public:
    explicit constexpr  CAddFormula(T addend) : m_Addend(addend) {}

    T                   ToDisplay(T stored) const override  { return T(stored + m_Addend); }
    T                   FromDisplay(T shown) const override { return T(shown - m_Addend); }
    T                   GetAddend() const                   { return m_Addend; }

private:
    T                   m_Addend;
};

// 1/v both ways; 0 gives an infinity, as IEEE division does.
template <class T>
class CReciprocalFormula : public CFormula<T>
{
public:
    constexpr           CReciprocalFormula() {}

    T                   ToDisplay(T stored) const override  { return T(1) / stored; }
    T                   FromDisplay(T shown) const override { return T(1) / shown; }
};

// Shown = stored squared; the way back is the table square root (7 bits of mantissa).
template <class T>
class CSquareFormula : public CFormula<T>
{
public:
    constexpr           CSquareFormula() {}

    T                   ToDisplay(T stored) const override  { return stored * stored; }
    T                   FromDisplay(T shown) const override { return T(FastSqrt(float(shown))); }
};

// Shown = the table square root of the stored value; the way back squares it.
template <class T>
class CSquareRootFormula : public CFormula<T>
{
public:
    constexpr           CSquareRootFormula() {}

    T                   ToDisplay(T stored) const override  { return T(FastSqrt(float(stored))); }
    T                   FromDisplay(T shown) const override { return shown * shown; }
};

// The shared formulas that declarations attach with their units label. They are constant-
// initialised, so any static initialiser may take their addresses or call them.
// The degree factor is one float step below the float nearest 180/pi; the float nearest 2*pi
// shows through it as exactly 360 and the float nearest pi/2 as exactly 90.
extern CMultipleFormula<float>      g_RadiansToDegreesFormula;     // factor 57.2957763671875
extern CMultipleFormula<float>      g_PercentFormula;              // factor 100
extern CMultipleFormula<float>      g_ThousandFormula;             // factor 1000
extern CAddFormula<uint32_t>        g_OneBasedFormula;             // addend 1
extern CReciprocalFormula<float>    g_ReciprocalFormula;
extern CSquareFormula<float>        g_SquareFormula;
extern CSquareRootFormula<float>    g_SquareRootFormula;
