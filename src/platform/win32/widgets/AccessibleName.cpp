// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleName.h"

#include "SystemLibrary.h"
#include "Utf16.h"
#include "WindowSubclass.h"

#include <commctrl.h>
#include <oleacc.h>

#include <map>

namespace platform::win32 {

namespace {

// oleacc.dll and oleaut32.dll, which every Windows has, are loaded the
// first time a screen reader asks for a control: the program file then
// imports only what it needs to start, and starts without them.
struct Oleacc {
    using CreateStdAccessibleObjectCall = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using LresultFromObjectCall = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using SysAllocStringLenCall = BSTR(WINAPI*)(const OLECHAR*, UINT);

    // Each pointer is looked up once, here, and stays null for good if its lookup gives null;
    // ready() is the check to make before any of them is called.
    Oleacc()
        : createStandard(systemFunction<CreateStdAccessibleObjectCall>(L"oleacc.dll",
                                                                       "CreateStdAccessibleObject"))
        , resultFromObject(systemFunction<LresultFromObjectCall>(L"oleacc.dll", "LresultFromObject"))
        , allocString(systemFunction<SysAllocStringLenCall>(L"oleaut32.dll", "SysAllocStringLen"))
    {
    }

    // All three are needed together: one makes the system's object, one hands ours to the screen
    // reader, one allocates the name. With any of them null, answerRequests lets the control
    // answer as if it had no given name.
    bool ready() const { return createStandard != nullptr && resultFromObject != nullptr && allocString != nullptr; }

    CreateStdAccessibleObjectCall createStandard = nullptr;
    LresultFromObjectCall resultFromObject = nullptr;
    SysAllocStringLenCall allocString = nullptr;
};

// Built on the first call and kept until the program ends, so a lookup that failed is not tried
// again.
const Oleacc& oleacc()
{
    static const Oleacc loaded;
    return loaded;
}

// CHILDID_SELF means the control itself; another number means a part inside it, which keeps the
// system's name and role.
bool isSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of a control, with another name. A COM
// object ends itself in Release(), never through a pointer to its
// interface, which has no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to inner without an AddRef() of its own, so the caller
    // must not release inner afterwards. A role of 0 leaves the role to the system.
    NamedAccessible(IAccessible* inner, std::wstring name, long role)
        : inner_(inner), name_(std::move(name)), role_(role)
    {
    }
    ~NamedAccessible() { inner_->Release(); }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // One pointer serves all three interfaces, as COM asks for a single identity. Other
        // interfaces are refused rather than passed to inner_, which would hand out the system's
        // object with its own name.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, IID_IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference that the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The decision rests on the value the decrement returned, not on a second read of
        // references_: another thread may release in between, and after the delete no member may
        // be touched.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return inner_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        return inner_->Invoke(member, id, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: the name is ours, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!isSelf(child))
            return inner_->get_accName(child, name);
        if (name == nullptr)
            return E_INVALIDARG;
        *name = oleacc().allocString(name_.data(), static_cast<UINT>(name_.size()));
        // The caller owns the string and frees it. An empty name still gives a string of length 0,
        // not null, so null here means only that memory ran out.
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** found) override
    {
        return inner_->get_accChild(child, found);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return inner_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        // With role_ 0 the system's role stands; with ROLE_SYSTEM_STATICTEXT, an edit control is
        // announced as plain text. Parts of the control go to the system's object in both cases.
        if (!isSelf(child) || role_ == 0)
            return inner_->get_accRole(child, role);
        if (role == nullptr)
            return E_INVALIDARG;
        // The type tag goes with the value: the reader looks at vt to know that lVal is the member
        // in use.
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return inner_->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return inner_->put_accValue(child, value);
    }

private:
    // Starts at 1, the reference of whoever made the object; answerRequests gives it back once the
    // object is handed over.
    LONG references_ = 1;
    IAccessible* inner_;
    std::wstring name_;
    long role_;
};
#pragma GCC diagnostic pop

// What setAccessibleName was last told for one control; a role of 0 means the system's own.
struct GivenName {
    std::wstring name;
    long role = 0;
};

// The names given, by control; a control's entry goes with the control.
std::map<HWND, GivenName>& names()
{
    // No lock guards the map, so controls are to be named on the thread that runs their window
    // procedures.
    static std::map<HWND, GivenName> given;
    return given;
}

// Subclass procedure of each named control. It answers the request for the client object itself,
// cleans up when the window goes, and passes the rest on; a request it can't answer also falls
// through to the system's answer.
LRESULT answerRequests(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    // Compared as 32 bits, because OBJID_CLIENT is -4 and may arrive in a 64-bit lParam as
    // 0x00000000FFFFFFFC, which would not equal -4 at full width. The call to oleacc() comes last
    // so that other messages never load the libraries.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && oleacc().ready()) {
        const auto given = names().find(control);
        IAccessible* standard = nullptr;
        if (given != names().end()
            && SUCCEEDED(oleacc().createStandard(control, OBJID_CLIENT, IID_IAccessible,
                                                 reinterpret_cast<void**>(&standard)))) {
            // The new object takes over the reference in standard, so standard is not released
            // here.
            auto* named = new NamedAccessible(standard, given->second.name, given->second.role);
            // wParam goes through untouched, since it tells the system how to carry the object to
            // the asking process. The result must be returned as it is, or the reader can't get at
            // the object.
            const LRESULT result = oleacc().resultFromObject(IID_IAccessible, wParam, named);
            // Drops the reference from new. The count goes from 1 up by those the system took and
            // down by ours, so the object lives as long as the reader holds it, or ends here if
            // nobody took it.
            named->Release();
            return result;
        }
    }
    // The last message a window gets. Windows may use the same handle again, and a leftover entry
    // would give its name to an unrelated control. The message is still passed on below.
    if (message == WM_NCDESTROY) {
        names().erase(control);
        win32::removeSubclass(control, &answerRequests);
    }
    return win32::callNextProcedure(control, message, wParam, lParam);
}

} // namespace

// May be called again to rename a control: the entry is replaced and the subclass stays as it is.
// Name and role are replaced together, so leaving out role the second time brings back the
// system's role.
void setAccessibleName(HWND control, const std::string& name, long role)
{
    // Must be asked before the assignment below, which creates the entry and would make every
    // control look already named.
    const bool first = names().find(control) == names().end();
    names()[control] = GivenName{toUtf16(name), role};
    if (first)
        win32::addSubclass(control, &answerRequests, nullptr);
    // Sent after the name is stored, so that a reader that asks again at once gets the new one.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace platform::win32
