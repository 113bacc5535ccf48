/*
 * Runs the learning sequence as coroutines over a LearningView and LearningServices. Load opens
 * the sign-in page; DocumentComplete reads the signed-in nick once the browser leaves the sign-in
 * host; Probe checks the chat-record service and reads the range. Run walks the range day by day,
 * collecting paired messages in m_learnedRows and saving them in one call at the end. Each
 * coroutine holds a shared pointer to the run, and after Stop every view call reaches a view that
 * does nothing.
 */
#include "learning_run.h"

#include "browser/host_prefix.h"
#include "web/encoders.h"
#include "web/http.h"

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

// Stands in for the window once it has closed: a coroutine still on its way ends
// without touching a deleted widget.
class ClosedView final : public LearningView {
public:
    void setStatus(const QString &) override {}
    void setLine(int, const QString &) override {}
    void setNote(const QString &) override {}
    void setProgress(int, int) override {}
    void setLearnEnabled(bool) override {}
    void setPasswordRed(bool) override {}
    QString password() const override { return {}; }
    void message(const QString &, const QString &) override {}
    void fillSignInForm(const QString &) override {}
    void openInBrowser(const QString &) override {}
    void placeBrowserOverPanel() override {}
    void showLearningPanel() override {}
    void unload() override {}
};

ClosedView g_closedView;

} // namespace

LearningRun::LearningRun(LearningView *view, std::unique_ptr<LearningServices> services, LearningHosts hosts,
                         QString accountName)
    : m_view(view), m_services(std::move(services)), m_hosts(std::move(hosts)), m_accountName(std::move(accountName))
{
}

LearningView &LearningRun::view()
{
    // Stopped or without a view, calls land on g_closedView, so code after an await may call
    // view() without checking.
    return m_stopped || !m_view ? g_closedView : *m_view;
}

void LearningRun::Load()
{
    view().setStatus(u"加载中稍等片刻。"_s);
    view().openInBrowser(SignInAddress(m_hosts.login, m_hosts.trade));
    m_learnedRows.clear();
    for (int line = 1; line <= 4; ++line)
        view().setLine(line, QString());
}

bool LearningRun::OnSignInHost(const QString &address) const
{
    // An address with no host prefix counts as the sign-in host, as does one whose prefix matches
    // the login host's.
    const QString prefix = browser::HostPrefix(address);
    return prefix.isEmpty() || prefix == browser::hostPrefixOf(m_hosts.login);
}

QCoro::Task<> LearningRun::DocumentComplete(QString address, std::function<QCoro::Task<QString>()> html)
{
    // Keeps the run alive across the awaits below; the object must already be owned by a
    // shared_ptr, as Form3 does with make_shared.
    auto self = shared_from_this();
    // The form gets the part before the first '=', so the folder name 'shop=sub' fills in 'shop';
    // this happens on every finished document, even on the sign-in host.
    view().fillSignInForm(m_accountName.section(u'=', 0, 0));
    if (m_stopped || OnSignInHost(address))
        co_return;
    if (!m_signedIn) {
        // Set before awaiting the markup; a sub-account resets it below so that the next finished
        // page is read again.
        m_signedIn = true;
        const QString page = co_await html();
        if (m_stopped)
            co_return;
        const SignedInNick nick = ReadSignedInNick(page);
        if (nick.subAccount) {
            view().setStatus(u"请登录【主帐号】,如不想输入帐号密码可以在本地登录一个主帐号的旺旺。"_s);
            view().openInBrowser(MainAccountSignInAddress(m_hosts.login, m_hosts.eService));
            view().message(u"后台聊天记录的学习功能只支持主帐号的登录,请重新登录。"_s, u"错误"_s);
            view().placeBrowserOverPanel();
            m_signedIn = false;
            co_return;
        }
        m_mainNick = nick.mainNick;
    }
    if (m_signedIn && !m_serviceChecked)
        co_await Probe();
}

QCoro::Task<> LearningRun::Probe()
{
    auto self = shared_from_this();
    m_serviceChecked = true;
    const QString search = ChatSearchAddress(m_hosts.eService, m_mainNick);
    const QString reply = co_await m_services->Get(search);
    if (m_stopped)
        co_return;
    view().openInBrowser(search);
    switch (ProbeChatService(reply)) {
    case ChatService::NoService:
        view().message(u"该帐号未开通E客服在线聊天记录系统,需要了解详情可以联系在线客服"_s + m_mainNick, u"错误"_s);
        // In the window, unload queues the close for later, so this coroutine returns before the
        // window goes.
        view().unload();
        co_return;
    case ChatService::PasswordRequired:
        view().setPasswordRed(true);
        view().setStatus(u"【密码存在】,配置好学习的设置点击自动学习即可。"_s);
        break;
    case ChatService::Open:
        view().setPasswordRed(false);
        view().setStatus(u"如果有聊天记录查看密码请设置好,然后点击自动学习即可。"_s);
        break;
    }
    view().showLearningPanel();
    // The range is read at most once here; Run reads it again on every press.
    if (!m_databaseLoaded) {
        LoadMdbData();
        m_databaseLoaded = true;
    }
}

bool LearningRun::LoadMdbData()
{
    const QString title = u"读取数据库中出现错误"_s;
    const LearningServices::LastDay last = m_services->LastLearnedDay();
    if (!last.ok) {
        view().message(last.error, title);
        return false;
    }
    // A missing database file reads as no last day; a null range means LearningRangeFor rejected
    // the stored day.
    m_range = LearningRangeFor(last.exists ? last.day : std::nullopt, m_services->Now().date());
    if (!m_range) {
        view().message(u"上次学习的日期无法识别: "_s + last.day.value_or(QString()), title);
        return false;
    }
    view().setLine(1, m_range->line1);
    view().setLine(2, m_range->line2);
    if (!last.exists) {
        QString error;
        // The file is created after the lines are set, so the range still shows if creation fails.
        if (!m_services->CreateDatabase(&error)) {
            view().message(error, title);
            return false;
        }
    }
    if (m_range->upToDate) {
        view().setNote(QString::fromUtf16(kUpToDateNote));
        view().setLearnEnabled(false);
    }
    return true;
}

bool LearningRun::Failed(const QString &postReply) const
{
    // A time-out only loses that day or conversation; anything else stops the run.
    return postReply.isEmpty() || postReply == web::serverBusyText();
}

void LearningRun::Fail(const QString &text)
{
    // Drops everything collected and re-enables Learn, so a failed run saves nothing and may be
    // started again.
    m_learnedRows.clear();
    m_running = false;
    view().setLearnEnabled(true);
    view().message(text, u"错误"_s);
}

void LearningRun::Stop()
{
    m_stopped = true;
    m_running = false;
    m_learnedRows.clear();
    // With the pointer null, view() returns the closed view from now on, even for coroutines still
    // suspended.
    m_view = nullptr;
}

QCoro::Task<> LearningRun::Run()
{
    auto self = shared_from_this();
    if (m_running || m_stopped)
        co_return;
    if (!LoadMdbData() || m_range->upToDate)
        co_return; // nothing learned again that is already in the table
    m_running = true;

    const QString search = ChatSearchAddress(m_hosts.eService, m_mainNick);
    const QString reply = co_await m_services->Get(search);
    if (m_stopped)
        co_return;
    if (reply.isEmpty()) {
        Fail(QString::fromUtf16(kRequestFailedMessage));
        co_return;
    }
    const ChatService service = ProbeChatService(reply);
    if (service == ChatService::NoService) {
        m_running = false;
        view().message(u"该帐号未开通E客服在线聊天记录系统,需要了解详情可以联系在线客服"_s + m_mainNick, u"错误"_s);
        view().unload();
        co_return;
    }
    const bool red = service == ChatService::PasswordRequired;
    view().setPasswordRed(red);
    const QString password = view().password();
    // The password is submitted when one is typed or when the service asks for one; if it is
    // required but empty, the run stops before any request and without calling Fail.
    if (!password.isEmpty() || red) {
        if (password.isEmpty()) {
            m_running = false;
            view().message(u"请输入阿里旺旺聊天记录在线查看系统的密码"_s, u"错误"_s);
            co_return;
        }
        view().setStatus(u"提交查看密码,稍等片刻。"_s);
        const QString answer = co_await m_services->Get(PasswordAddress(m_hosts.eService, m_mainNick, password));
        if (m_stopped)
            co_return;
        if (answer.isEmpty()) {
            Fail(QString::fromUtf16(kRequestFailedMessage));
            co_return;
        }
        if (answer.contains(QString::fromUtf16(kWrongPasswordText))) {
            m_running = false;
            view().setStatus(u"密码错误,请重新输入密码。"_s);
            view().message(u"阿里旺旺聊天记录在线查看系统密码错误"_s, u"密码错误"_s);
            co_return;
        }
        view().setStatus(u"密码正确"_s);
    }

    const QDateTime runStart = m_services->Now();
    std::optional<QDateTime> lastRefresh; // none yet: the first day re-opens the page
    view().setLearnEnabled(false);
    const int days = m_range->days;
    for (int i = 0; i < days; ++i) {
        const QString day = m_range->startDay.addDays(i).toString(u"yyyy-MM-dd"_s);
        // Progress counts finished days: with 3 days the bar shows 0/3, 1/3 and 2/3 at each day's
        // start, then 3/3 after the loop.
        view().setProgress(i, days);
        const QString contacts = co_await m_services->Post(ContactsAddress(m_hosts.eService), ContactsBody(day));
        if (m_stopped || !m_running)
            co_return; // closed meanwhile: nothing is saved
        if (Failed(contacts)) {
            Fail(QString::fromUtf16(kRequestFailedMessage));
            co_return;
        }
        view().setLine(3, u"正在学习 "_s + day + u" 当天的内容"_s);
        const QDateTime now = m_services->Now();
        // lastRefresh starts empty, so the first day always reopens the search page; later days
        // reopen it only after more than 300 seconds since the last reopen.
        if (!lastRefresh || lastRefresh->secsTo(now) > 5 * 60) {
            // keeps the service's web session alive during long runs
            view().openInBrowser(search);
            lastRefresh = now;
        }
        // Whole minutes by integer division: 150 seconds since runStart shows 2.
        view().setLine(4, u"学习时长 "_s + QString::number(runStart.secsTo(now) / 60) + u" 分钟"_s);
        for (const DayContact &contact : DayContacts(contacts)) {
            // The buyer's name is shown with every 'cntaobao' removed; the removal works on a
            // copy, so contact.buyer stays unchanged for the request.
            view().setStatus(u"正在学习"_s + day + contact.account + u"和"_s
                             + QString(contact.buyer).remove(u"cntaobao"_s) + u"的聊天内容。"_s);
            const bool ok = co_await getChatlogs(web::UrlEncodeGbk(contact.account),
                                                 web::UrlEncodeGbk(contact.buyer), day);
            if (m_stopped || !m_running)
                co_return;
            if (!ok) {
                Fail(QString::fromUtf16(kRequestFailedMessage));
                co_return;
            }
        }
    }
    view().setProgress(days, days);

    // Rows are saved only after every day is read, in a single Save call; if none were collected,
    // nothing is written.
    const qsizetype n = m_learnedRows.size();
    if (n >= 1) {
        const LearningServices::Saved saved = co_await m_services->Save(m_learnedRows);
        if (m_stopped)
            co_return;
        if (!saved.ok) {
            Fail(QString::fromUtf16(kSaveFailedMessage) + saved.error);
            co_return;
        }
        view().setStatus(u"正在保存 "_s + QString::number(n + 1) + u"/"_s + QString::number(n + 1));
        m_learnedRows.clear();
        m_running = false;
        view().message(u"本次总共学习"_s + QString::number(n) + u"条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s,
                       u"没有内容"_s);
    } else {
        m_running = false;
        view().message(u"本次没有学习到短语,请亲明天再过来继续学习哦！"_s, u"没有内容"_s);
    }
    view().setLearnEnabled(true);
}

QCoro::Task<bool> LearningRun::getChatlogs(QString meName, QString kehuName, QString day)
{
    auto self = shared_from_this();
    const QString reply =
        co_await m_services->Post(ChatDetailAddress(m_hosts.eService), ChatDetailBody(meName, kehuName, day));
    // A stop reports success, so the caller's own stop check ends the run instead of Fail showing
    // an error.
    if (m_stopped)
        co_return true;
    if (Failed(reply))
        co_return false;
    // Each reply's messages are paired against the main nick and tagged with the day; every row
    // gets a fresh id from the services.
    m_learnedRows.append(PairChatMessages(ChatMessages(reply), m_mainNick, day,
                                          [this] { return m_services->NewRowId(); }));
    co_return true;
}

} // namespace kavro::aid
