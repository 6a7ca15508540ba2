// The asset browser's own pictures: a picture-less entry, a frame (the folder icons), a line of
// text (the "Not Loaded" placeholder); the default browser item factory; and the command that
// hands a notification to a window as if a child had sent it.
#pragma once

#include "Command.h"
#include "ImageBrowserItemBridge.h"
#include "JString.h"

#include <stdint.h>

class CDirectoryTree;
class CFont;
class CFrame;
class CJWindow;

// An entry without a picture: 1000 pixels wide and no height, so that it fills a row of its own
// and a list without pictures reads as a plain list of names.
class CNoImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
                        CNoImageBrowserItemBridge(CVirtualTree* tree, uint32_t node)
                            : CImageBrowserItemBridge(tree, node) {}

    void                Draw(CFrameInterface* target, const CPoint& origin) override;   // nothing
    void                Animate(float seconds) override                 { (void)seconds; }
    void                GetBounds(CRect& bounds) override;              // 0, 0, 1000, 0
};

// A frame drawn with the "Transparent Mask" blit type; the frame belongs to its list.
class CFrameImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
                        CFrameImageBrowserItemBridge(CVirtualTree* tree, uint32_t node, CFrame* frame)
                            : CImageBrowserItemBridge(tree, node), m_pFrame(frame) {}

    void                Draw(CFrameInterface* target, const CPoint& origin) override;
    void                Animate(float seconds) override                 { (void)seconds; }
    void                GetBounds(CRect& bounds) override;              // the frame's; empty without one

    CFrame*             GetFrame() const                                { return m_pFrame; }

private:
    CFrame*             m_pFrame;           // not owned; may be null
};

// One left-aligned line of text in a font.
class CTextImageBrowserItemBridge : public CImageBrowserItemBridge
{
public:
                        CTextImageBrowserItemBridge(CVirtualTree* tree, uint32_t node, const CJString& text,
                                                    CFont* font)
                            : CImageBrowserItemBridge(tree, node), m_Text(text), m_pFont(font), m_Width(-1) {}
    // The same with the text's width in the font already measured, for many of one text.
    CTextImageBrowserItemBridge(CVirtualTree* tree, uint32_t node, const CJString& text, CFont* font,
                                int textWidth)
                            : CImageBrowserItemBridge(tree, node), m_Text(text), m_pFont(font), m_Width(textWidth) {}

    void                Draw(CFrameInterface* target, const CPoint& origin) override;
    void                Animate(float seconds) override                 { (void)seconds; }
    // 0, 0, text width, point size; empty without a font.
    void                GetBounds(CRect& bounds) override;

    const CJString&     GetText() const                                 { return m_Text; }
    CFont*              GetFont() const                                 { return m_pFont; }

private:
    CJString            m_Text;
    CFont*              m_pFont;            // not owned; may be null
    int                 m_Width;            // the text's width in the font; -1 until measured
};

// The default browser item factory, for lists that offer none: a picture-less entry.
CImageBrowserItemBridge*    NewNoImageBrowserItem(CDirectoryTree* tree, uint32_t node);

// Runs the target's OnChildNotify with the child and the code, as if the child had notified.
// Neither window is owned; both must outlive the command.
class CParentNotifyCommand : public CCommand
{
public:
                        CParentNotifyCommand(CJWindow* target, CJWindow* child, int code)
                            : m_pTarget(target), m_pChild(child), m_Code(code) {}
    void                Execute() override;

private:
    CJWindow*           m_pTarget;
    CJWindow*           m_pChild;
    int                 m_Code;
};
