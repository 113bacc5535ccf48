#include "document_reader.h"

#include <ole2.h>
#include <oleacc.h>
#include <mshtml.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kavro::platform::win32 {

namespace {

using Clock = std::chrono::steady_clock;

// The page engine's standard dispatch ids. Asking for them by name would cost a call
// into the other process each time.
constexpr DISPID kDispidUrl = 1025;              // document.URL
constexpr DISPID kDispidDocumentElement = 1075;  // document.documentElement
constexpr DISPID kDispidInnerHtml = static_cast<DISPID>(0x80010402); // element.innerHTML

// The engine's type library. Proxies for its interfaces are built from it, and without a
// reference held the library is loaded and parsed again for every document (hundreds
// of milliseconds under Wine).
const GUID kEngineTypeLibrary = {0x3050F1C5, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

void KeepEngineTypeLibraryLoaded()
{
    static ITypeLib *const library = [] {
        ITypeLib *lib = nullptr;
        // Without it reading still works, only slower.
        if (FAILED(LoadRegTypeLib(kEngineTypeLibrary, 4, 0, 0, &lib)))
            lib = nullptr;
        return lib;
    }();
    (void)library; // held for the life of the process
}

template<typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    void **out()
    {
        reset();
        return reinterpret_cast<void **>(&m_p);
    }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    void attach(T *p)
    {
        reset();
        m_p = p;
    }

private:
    T *m_p = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&m_v); }
    ~Variant() { VariantClear(&m_v); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    VARIANT *get() { return &m_v; }
    const VARIANT &operator*() const { return m_v; }

private:
    VARIANT m_v;
};

bool GetProperty(IDispatch *object, DISPID id, Variant &value)
{
    DISPPARAMS none{};
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.get(),
                                    nullptr, nullptr));
}

std::optional<std::u16string> GetText(IDispatch *object, DISPID id)
{
    Variant value;
    if (!GetProperty(object, id, value))
        return std::nullopt;
    if ((*value).vt == VT_EMPTY || (*value).vt == VT_NULL)
        return std::u16string();
    if ((*value).vt != VT_BSTR)
        return std::nullopt;
    const BSTR text = (*value).bstrVal;
    return std::u16string(reinterpret_cast<const char16_t *>(text), SysStringLen(text));
}

std::optional<HtmlDocument> ReadDocument(HWND window, Clock::time_point deadline, DocumentParts parts)
{
    static const UINT message = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (message == 0 || left <= 0)
        return std::nullopt;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(left), &answer)
        || answer == 0)
        return std::nullopt;
    ComRef<IHTMLDocument> document;
    if (FAILED(ObjectFromLresult(static_cast<LRESULT>(answer), IID_IHTMLDocument, 0, document.out()))
        || !document.get())
        return std::nullopt;
    HtmlDocument result;
    const std::optional<std::u16string> url = GetText(document.get(), kDispidUrl);
    if (!url)
        return std::nullopt;
    result.url = *url;
    if (parts == DocumentParts::UrlAndHtml) {
        Variant element;
        if (!GetProperty(document.get(), kDispidDocumentElement, element) || (*element).vt != VT_DISPATCH
            || !(*element).pdispVal)
            return std::nullopt;
        const std::optional<std::u16string> html = GetText((*element).pdispVal, kDispidInnerHtml);
        if (!html)
            return std::nullopt;
        result.innerHtml = *html;
    }
    return result;
}

} // namespace

struct DocumentReader::Worker {
    struct Request {
        HWND window = nullptr;
        DocumentParts parts = DocumentParts::UrlAndHtml;
        Clock::time_point deadline;
        bool done = false;
        std::optional<HtmlDocument> result;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Request>> queue;
    bool retired = false;

    static void run(std::shared_ptr<Worker> self)
    {
        // A free-threaded apartment: no window of ours has to pump for it, and nothing
        // of the caller's thread runs inside a wait.
        const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        KeepEngineTypeLibraryLoaded();
        for (;;) {
            std::shared_ptr<Request> request;
            {
                std::unique_lock lock(self->mutex);
                self->wake.wait(lock, [&] { return self->retired || !self->queue.empty(); });
                if (self->queue.empty())
                    break;
                request = self->queue.front();
                self->queue.pop_front();
            }
            std::optional<HtmlDocument> result = ReadDocument(request->window, request->deadline, request->parts);
            {
                std::lock_guard lock(self->mutex);
                request->result = std::move(result);
                request->done = true;
            }
            self->wake.notify_all();
        }
        if (SUCCEEDED(init))
            CoUninitialize();
    }
};

DocumentReader::DocumentReader() = default;

DocumentReader::~DocumentReader()
{
    if (m_worker) {
        std::lock_guard lock(m_worker->mutex);
        m_worker->retired = true;
    }
    if (m_worker)
        m_worker->wake.notify_all();
}

std::optional<HtmlDocument> DocumentReader::read(HWND window, int timeoutMs, DocumentParts parts)
{
    if (!m_worker) {
        m_worker = std::make_shared<Worker>();
        std::thread(Worker::run, m_worker).detach();
    }
    auto request = std::make_shared<Worker::Request>();
    request->window = window;
    request->parts = parts;
    request->deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::unique_lock lock(m_worker->mutex);
    m_worker->queue.push_back(request);
    m_worker->wake.notify_all();
    if (m_worker->wake.wait_until(lock, request->deadline, [&] { return request->done; }))
        return std::move(request->result);
    // Still inside the other process: let this worker finish on its own and end.
    m_worker->retired = true;
    m_worker->queue.clear();
    m_worker->wake.notify_all();
    lock.unlock();
    m_worker.reset();
    return std::nullopt;
}

} // namespace kavro::platform::win32
