/*
 * Serves a chat page to callers that ask its page window for a document. AnswerDocumentRequest
 * wraps a PageDocument around the chat's PageContent and marshals it with LresultFromObject. The
 * document answers URL and documentElement through late-bound IDispatch calls, and documentElement
 * returns a DocumentElement answering innerHTML. WaitAsTold can hold a reply before the document
 * is made or inside a URL or innerHTML read, as the command thread set in PageAnswer.
 * ReleaseWaitingPages ends every wait for the rest of the process.
 */
#include "page_document.h"

#include <oleacc.h>
#include <mshtml.h>

#include <cwchar>

namespace kavro::simwin {

namespace {

constexpr DISPID kDispidUrl = 1025;
constexpr DISPID kDispidDocumentElement = 1075;
constexpr DISPID kDispidInnerHtml = static_cast<DISPID>(0x80010402);

std::atomic<bool> g_released{false};

// The member pointer picks url or html. The text is copied into a new BSTR under the mutex, and
// the caller frees it.
HRESULT ReturnText(const std::shared_ptr<PageContent> &content, const std::wstring PageContent::*field,
                   VARIANT *result)
{
    if (!result)
        return E_POINTER;
    std::lock_guard lock(content->mutex);
    const std::wstring &text = (*content).*field;
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
}

// Accepts one name per call and compares it ignoring case, so "url" matches "URL".
HRESULT IdsOfNames(LPOLESTR *names, UINT count, DISPID *ids, const wchar_t *name, DISPID id)
{
    if (count != 1 || !names || !ids)
        return E_INVALIDARG;
    if (_wcsicmp(names[0], name) != 0) {
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = id;
    return S_OK;
}

// The common part of both objects: reference counting and the dispatch methods that
// tell nothing about types. A COM object is deleted by its own Release only, never
// through an interface pointer, so the interfaces need no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template<typename Interface>
class Dispatch : public Interface {
public:
    // Holds its own reference, so the content outlives a closed page window.
    explicit Dispatch(std::shared_ptr<PageContent> content)
        : m_content(std::move(content))
    {
    }
    virtual ~Dispatch() = default;

    // Interlocked, so counts stay right whichever thread calls.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count starts at 1, and that first reference belongs to whoever created the object.
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        // With no type information, callers must look members up with GetIDsOfNames.
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }

protected:
    HRESULT query(REFIID iid, void **object, REFIID own)
    {
        if (!object)
            return E_POINTER;
        // The base interfaces and the object's own interface all return the same pointer.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == own) {
            *object = static_cast<Interface *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    std::shared_ptr<PageContent> m_content;

private:
    LONG m_refs = 1;
};

class DocumentElement final : public Dispatch<IDispatch> {
public:
    using Dispatch::Dispatch;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        return query(iid, object, IID_IDispatch);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        return IdsOfNames(names, count, ids, L"innerHTML", kDispidInnerHtml);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *, VARIANT *result, EXCEPINFO *,
                                     UINT *) override
    {
        // Only property reads of innerHTML are answered, after any wait set for the document
        // stage.
        if (id != kDispidInnerHtml || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        WaitAsTold(m_content->answer, PageAnswer::Document);
        return ReturnText(m_content, &PageContent::html, result);
    }
};

class PageDocument final : public Dispatch<IHTMLDocument> {
public:
    using Dispatch::Dispatch;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        return query(iid, object, IID_IHTMLDocument);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        // Any other name is compared with URL, so an unknown name gets DISP_E_UNKNOWNNAME from
        // that call.
        if (count == 1 && names && _wcsicmp(names[0], L"documentElement") == 0)
            return IdsOfNames(names, count, ids, L"documentElement", kDispidDocumentElement);
        return IdsOfNames(names, count, ids, L"URL", kDispidUrl);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *, VARIANT *result, EXCEPINFO *,
                                     UINT *) override
    {
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (id == kDispidUrl) {
            WaitAsTold(m_content->answer, PageAnswer::Document);
            return ReturnText(m_content, &PageContent::url, result);
        }
        if (id == kDispidDocumentElement) {
            if (!result)
                return E_POINTER;
            VariantInit(result);
            result->vt = VT_DISPATCH;
            // The new element's initial reference passes to the caller through the VARIANT; its
            // wait happens later, when innerHTML is read.
            result->pdispVal = new DocumentElement(m_content);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch **script) override
    {
        if (script)
            *script = nullptr;
        return E_NOTIMPL;
    }
};

#pragma GCC diagnostic pop

} // namespace

void WaitAsTold(const PageAnswer &answer, PageAnswer::Stage stage)
{
    // Returns at once unless the stage matches and the mode is Delayed or Never.
    if (answer.stage.load() != stage)
        return;
    const int mode = answer.mode.load();
    if (mode != PageAnswer::Delayed && mode != PageAnswer::Never)
        return;
    // Until the time is up, the answer is changed or the client quits; "never" is a
    // minute at most, forever for any caller that keeps to its time-out.
    const int generation = answer.generation.load();
    // Example: Delayed with 500 at the document stage makes a URL read poll for up to 500 ms, in
    // 10 ms sleeps. The unsigned tick difference stays right across a counter wrap.
    const DWORD limit = mode == PageAnswer::Delayed ? static_cast<DWORD>(answer.delayMs.load()) : 60000;
    const DWORD start = GetTickCount();
    // This blocks the window thread, which is why pageanswer is served on the reader thread.
    while (GetTickCount() - start < limit && answer.generation.load() == generation && !g_released)
        Sleep(10);
}

void ReleaseWaitingPages()
{
    // Never reset, so no later request waits either.
    g_released = true;
}

LRESULT AnswerDocumentRequest(const std::shared_ptr<PageContent> &content, WPARAM wParam)
{
    // Waits at the message stage before the document exists, while the requester's message is
    // still unanswered.
    WaitAsTold(content->answer, PageAnswer::Message);
    auto *document = new PageDocument(content);
    // The result holds its own reference to the marshalled document.
    const LRESULT result = LresultFromObject(IID_IHTMLDocument, wParam, document);
    // Drops the creation reference, leaving the marshalled result as the document's holder.
    document->Release();
    return result;
}

} // namespace kavro::simwin
