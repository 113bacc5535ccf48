#pragma once
// The item description viewer's sequences without windows: a picture click (the trade
// snapshot, its description script), a link followed to another item, and the
// favourites link. Each description is wrapped, written to the account's
// "Description.html" (code page 936, replaced whole) and handed to the view.
#include "orders/panel/order_list_flow.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kavro::orders {

class DescriptionSink {
public:
    virtual ~DescriptionSink();
    // The address box.
    virtual void setAddress(const QString &address) = 0;
    virtual QString address() const = 0;
    // The page to show (the bytes of Description.html).
    virtual void showDescription(const QByteArray &page) = 0;
    virtual void putInputText(const QString &text) = 0;
    // "收藏链接获取错误"
    virtual void favouriteError() = 0;
};

class DescriptionFlow {
public:
    // get: web::HttpGet (the browser's cookies); server: web::HttpGetServer (none).
    // folder: the account's data folder. The sink must outlive the flow.
    DescriptionFlow(DescriptionSink &sink, PageFetch get, PageFetch server, QString folder);
    ~DescriptionFlow();
    DescriptionFlow(const DescriptionFlow &) = delete;
    DescriptionFlow &operator=(const DescriptionFlow &) = delete;

    void setFolder(const QString &folder) { m_folder = folder; }
    QString filePath() const;

    // An item picture: the snapshot page of snapshotId, then its description.
    QCoro::Task<> ShowSnapshot(QString snapshotId);
    // One description: with fetchItemPage source is an item id, else the text of a page
    // that embeds a description script. A second call does not stop the first: the one
    // that writes the file last is shown.
    QCoro::Task<> GetBaby(QString source, bool fetchItemPage);
    // A link in a shown description (the new window it asked for is never opened).
    QCoro::Task<> FollowLink(QString address);
    // The favourites button.
    QCoro::Task<> SendFavourite();

private:
    DescriptionSink &m_sink;
    PageFetch m_get;
    PageFetch m_server;
    QString m_folder;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kavro::orders
