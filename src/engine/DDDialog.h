// The base of every dialog: what the mode framework drives. Owners tell closing dialogs apart by
// their type id.
#pragma once

#include "platform/win32.h"

class CDDDialog
{
public:
    explicit CDDDialog(int typeId) : m_nTypeId(typeId) {}
    virtual ~CDDDialog() = default;

    virtual HRESULT Action() { return S_OK; }
    // Returns the message result; clears *passOn when the dialog consumed the message.
    virtual LRESULT RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
    {
        (void)hwnd, (void)message, (void)wParam, (void)lParam;
        *passOn = true;
        return 0;
    }

    int GetTypeId() const { return m_nTypeId; }
    bool IsCloseRequested() const { return m_bCloseRequested; }
    void RequestClose() { m_bCloseRequested = true; }
    bool IsModal() const { return m_bModal; }
    void SetModal(bool modal) { m_bModal = modal; }
    // An integer the owner stores to recognise the question the dialog asks; -1 after construction.
    int GetTag() const { return m_nTag; }
    void SetTag(int tag) { m_nTag = tag; }

protected:
    int m_nTypeId;
    bool m_bCloseRequested = false;
    bool m_bModal = true;
    int m_nTag = -1;
};
