#pragma once
// Conversations between programs: a client opens a link to a service on a topic, asks for
// items, and sends macros to be executed, with or without waiting for their completion.
// Servers answer by service name from a directory; the program's own directory holds the
// built-in spreadsheet (service "Excel"), and tests install one of scripted fakes.

#include "platform/rtl/component.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// ================================================================ the server side

struct TDdeLinkRequest {
    QString Service;
    QString Topic;
    // The program the client would start for the service (the client's service application).
    QString Application;
};

// One open link as the server sees it. Destroying it closes the link.
class IDdeServerLink {
public:
    virtual ~IDdeServerLink() = default;
    // True while a transaction of this link is still in progress.
    virtual bool Busy() const = 0;
    // The data of an item on the link's topic; nullopt when the server has none.
    virtual std::optional<QByteArray> Request(const QString& item) = 0;
    // Accepts or refuses one macro text. Without waiting, acceptance means it was queued.
    virtual bool Execute(const QString& macro, bool wait) = 0;
};

class IDdeServer {
public:
    virtual ~IDdeServer() = default;
    // A link on a topic, or nullptr when the server does not serve it. The server calls
    // closedByServer when it ends the link itself (never from inside one of the link's own calls).
    virtual std::unique_ptr<IDdeServerLink> Connect(const TDdeLinkRequest& request,
                                                    std::function<void()> closedByServer) = 0;
};

// The servers that answer, by service name (letter case ignored).
class TDdeServices {
public:
    void Register(const QString& service, IDdeServer* server);
    void Unregister(const QString& service);
    IDdeServer* Find(const QString& service) const;

private:
    std::vector<std::pair<QString, IDdeServer*>> FServers;
};

// The program's directory (the built-in spreadsheet as "Excel") unless one is installed.
TDdeServices& DdeServices();
// nullptr restores the program's directory. Not owned: the caller keeps it alive while installed.
void SetDdeServices(TDdeServices* services);

// ================================================================ the client side

enum class TDataMode { ddeAutomatic, ddeManual };
using enum TDataMode;

class TDdeClientConv : public TComponent {
    RTL_CLASS(TDdeClientConv, TComponent)
public:
    explicit TDdeClientConv(TComponent* owner = nullptr);
    ~TDdeClientConv() override;

    QString DdeService() const { return FService; }
    QString DdeTopic() const { return FTopic; }
    // Closes an open link first; in automatic mode opens the new one at once.
    bool SetLink(const QString& service, const QString& topic);
    TDataMode ConnectMode() const { return FConnectMode; }
    void SetConnectMode(TDataMode mode) { FConnectMode = mode; }
    // Started when the service does not answer, and asked once more.
    QString ServiceApplication() const { return FServiceApplication; }
    void SetServiceApplication(const QString& program) { FServiceApplication = program; }
    // When set, control characters are taken out of the data a request returns.
    bool FilterChars() const { return FFilterChars; }
    void SetFilterChars(bool on) { FFilterChars = on; }

    bool OpenLink();
    void CloseLink();
    bool Connected() const { return FLink != nullptr; }
    // The item's data, or nullopt when the link is closed or the server has none.
    std::optional<QByteArray> RequestData(const QString& item);
    bool ExecuteMacro(const QString& macro, bool waitFlg);
    // True while a transaction of the link is in progress.
    bool WaitStat() const;

    TNotifyEvent OnOpen, OnClose;

private:
    void ServerClosed();
    QString FService, FTopic, FServiceApplication;
    TDataMode FConnectMode = ddeAutomatic;
    bool FFilterChars = false;
    std::unique_ptr<IDdeServerLink> FLink;
    // Lets a server's late notice find out that this conversation is gone.
    std::shared_ptr<TDdeClientConv*> FSelf;
};

// An item of a conversation, kept by name; its text is the last data requested through it.
class TDdeClientItem : public TComponent {
    RTL_CLASS(TDdeClientItem, TComponent)
public:
    explicit TDdeClientItem(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TDdeClientItem() override;

    TDdeClientConv* DdeConv() const { return FConv; }
    void SetDdeConv(TDdeClientConv* conv);
    QString DdeItem() const { return FItem; }
    void SetDdeItem(const QString& item) { FItem = item; }
    QString Text() const { return FText; }
    // Asks the conversation for the item; false when no data came.
    bool Update();
    TNotifyEvent OnChange;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDdeClientConv* FConv = nullptr;
    QString FItem, FText;
};

// ================================================================ a scripted server for tests

// Accepts the topics listed (letter case ignored) and records every call. Requests take the
// next scripted reply of their item (the last one repeats); Busy takes the next of BusyScript
// (false when used up); macros are refused while Refusals lasts (one refusal used per
// refused macro) and when listed in Refused.
class TFakeDdeServer : public IDdeServer {
public:
    struct TExecute {
        QString Macro;
        bool Wait = false;
        bool Accepted = false;
        friend bool operator==(const TExecute&, const TExecute&) = default;
    };
    ~TFakeDdeServer() override;

    QStringList Topics{QStringLiteral("System")};
    std::vector<std::pair<QString, std::deque<QByteArray>>> Replies;
    std::deque<bool> BusyScript;
    int Refusals = 0;
    std::set<QString> Refused;

    std::vector<TDdeLinkRequest> Connects;
    std::vector<TExecute> Executes;
    QStringList Requests;  // item names, in order
    int OpenLinks() const { return static_cast<int>(FLinks.size()); }
    std::function<void(const QString& item)> OnRequest;

    void Reply(const QString& item, std::initializer_list<const char*> data);
    // Ends every open link as a server that goes away does.
    void CloseAll();

    std::unique_ptr<IDdeServerLink> Connect(const TDdeLinkRequest& request,
                                            std::function<void()> closedByServer) override;

private:
    class TLink;
    friend class TLink;
    std::vector<std::pair<TLink*, std::function<void()>>> FLinks;
    // Links that outlive their server see this turn false.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
