// The skins: small drawing objects that a theme makes for one window of a kind it draws itself
// (push buttons, static texts, frame windows). The window owns its skin; the skin holds plain
// pointers to its window.
#pragma once

#include "MemoryPool.h"

class CFont;
class CFrameInterface;
class CJButton;
class CJFrameWindow;
class CJStatic;
class CJWindow;
class CMessage;
struct CRect;

class CWindowSkin : public CPooledClassBase
{
public:
                        CWindowSkin() {}
    virtual             ~CWindowSkin();
    // True when the skin consumed the message.
    virtual bool        HandleMessage(CMessage* message);
};

class CButtonSkin : public CWindowSkin
{
public:
    explicit            CButtonSkin(CJButton* button) : m_pButton(button) {}
    // Draws the whole button in its own coordinates.
    virtual void        Draw(CFrameInterface* surface) = 0;
    // Gives the button the size its text or images need.
    virtual void        SizeToText() = 0;
    CJButton*           GetButton() const       { return m_pButton; }
protected:
    CJButton*           m_pButton;
};

class CStaticTextSkin : public CWindowSkin
{
public:
    explicit            CStaticTextSkin(CJStatic* staticText) : m_pStatic(staticText) {}
    CJStatic*           GetStatic() const       { return m_pStatic; }
protected:
    CJStatic*           m_pStatic;
};

class CFrameWindowSkin : public CWindowSkin
{
public:
    // The frame window is also kept as the plain window it is, for its font. A template so that
    // the conversion is made where the frame window's class is complete.
    template <class TFrameWindow>
    explicit            CFrameWindowSkin(TFrameWindow* frameWindow)
                            : m_pFrameWindow(frameWindow), m_pWindow(frameWindow) {}
    virtual void        DrawBackground(CFrameInterface* surface) = 0;
    virtual void        DrawForeground(CFrameInterface* surface) = 0;
    // The window's own font unless the skin chooses another.
    virtual CFont*      GetCaptionFont();
    // Pixels reserved at the top for the caption; 0 without one.
    virtual int         GetCaptionHeight() = 0;
    // The part of the window, in its drawing coordinates, that DrawBackground paints whole over
    // whatever lies beneath; false when it paints none so (the default).
    virtual bool        GetOpaqueArea(CRect& area);
    CJFrameWindow*      GetFrameWindow() const  { return m_pFrameWindow; }
protected:
    CJFrameWindow*      m_pFrameWindow;
    CJWindow*           m_pWindow;
};
