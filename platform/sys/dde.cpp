/*
 * Keeps a directory of servers by service name and the client components that talk to them. A
 * TDdeClientConv looks its service up in DdeServices(); if nothing answers it starts its service
 * application once and looks again, then holds the one link the server returns. A TDdeClientItem
 * requests its item through a conversation that it tracks by free notification. TFakeDdeServer
 * scripts replies, busy states and refusals and records every call; shared flags let either the
 * server or the client be destroyed first.
 */
#include "dde.h"
#include "launcher.h"
#include "spreadsheet.h"

#include <algorithm>
#include <atomic>

// ---------------------------------------------------------------- directory

void TDdeServices::Register(const QString& service, IDdeServer* server) {
    // Find returns the first match, so a second entry under the same name would never be reached;
    // removing the old one first makes registering again replace the server.
    Unregister(service);
    FServers.emplace_back(service, server);
}

void TDdeServices::Unregister(const QString& service) {
    std::erase_if(FServers, [&](const auto& s) { return s.first.compare(service, Qt::CaseInsensitive) == 0; });
}

IDdeServer* TDdeServices::Find(const QString& service) const {
    for (const auto& [name, server] : FServers)
        if (name.compare(service, Qt::CaseInsensitive) == 0) return server;
    return nullptr;
}

namespace {

std::atomic<TDdeServices*> InstalledServices{nullptr};

}  // namespace

TDdeServices& DdeServices() {
    // Built once on first use; the installed directory is checked on every call, so installing or
    // restoring one takes effect at once and leaves this one as it was.
    static TDdeServices program = [] {
        TDdeServices s;
        s.Register(QStringLiteral("Excel"), &BuiltInSpreadsheet());
        return s;
    }();
    TDdeServices* installed = InstalledServices.load();
    return installed ? *installed : program;
}

void SetDdeServices(TDdeServices* services) { InstalledServices.store(services); }

// ---------------------------------------------------------------- conversation

TDdeClientConv::TDdeClientConv(TComponent* owner)
    : TComponent(owner), FSelf(std::make_shared<TDdeClientConv*>(this)) {}

// The shared pointer is cleared before the link goes, so a notice the server sends later finds
// null and does nothing; OnClose is not raised here, unlike in CloseLink.
TDdeClientConv::~TDdeClientConv() {
    *FSelf = nullptr;
    FLink.reset();
}

bool TDdeClientConv::SetLink(const QString& service, const QString& topic) {
    CloseLink();
    FService = service;
    FTopic = topic;
    return FConnectMode == ddeAutomatic ? OpenLink() : true;
}

bool TDdeClientConv::OpenLink() {
    if (FLink) return true;
    if (FService.isEmpty()) return false;
    IDdeServer* server = DdeServices().Find(FService);
    // Starting the program only leads to a second lookup; if it has not registered the service by
    // then, the link is not opened.
    if (!server && !FServiceApplication.isEmpty() && ProgramLauncher().Start(FServiceApplication, {}))
        server = DdeServices().Find(FService);
    if (!server) return false;
    // A weak reference neither keeps the shared pointer alive nor reaches a conversation that has
    // been destroyed.
    std::weak_ptr<TDdeClientConv*> self = FSelf;
    FLink = server->Connect({FService, FTopic, FServiceApplication}, [self] {
        if (auto conv = self.lock(); conv && *conv) (*conv)->ServerClosed();
    });
    if (!FLink) return false;
    if (OnOpen) OnOpen(this);
    return true;
}

void TDdeClientConv::CloseLink() {
    if (!FLink) return;
    FLink.reset();
    if (OnClose) OnClose(this);
}

void TDdeClientConv::ServerClosed() { CloseLink(); }

std::optional<QByteArray> TDdeClientConv::RequestData(const QString& item) {
    if (!FLink) return std::nullopt;
    std::optional<QByteArray> data = FLink->Request(item);
    // Bytes are compared unsigned, so only values below 0x20 go and UTF-8 bytes above 0x7F stay;
    // "12\r\n" becomes "12".
    if (data && FFilterChars)
        data->removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return data;
}

bool TDdeClientConv::ExecuteMacro(const QString& macro, bool waitFlg) {
    return FLink && FLink->Execute(macro, waitFlg);
}

bool TDdeClientConv::WaitStat() const { return FLink && FLink->Busy(); }

// ---------------------------------------------------------------- item

TDdeClientItem::~TDdeClientItem() { SetDdeConv(nullptr); }

// The conversation's destruction then reaches Notification, which drops the pointer; the old
// conversation is released first so it stops notifying this item.
void TDdeClientItem::SetDdeConv(TDdeClientConv* conv) {
    if (conv == FConv) return;
    if (FConv) FConv->RemoveFreeNotification(this);
    FConv = conv;
    if (FConv) FConv->FreeNotification(this);
}

bool TDdeClientItem::Update() {
    if (!FConv || FItem.isEmpty()) return false;
    const std::optional<QByteArray> data = FConv->RequestData(FItem);
    if (!data) return false;
    FText = QString::fromUtf8(*data);
    if (OnChange) OnChange(this);
    return true;
}

void TDdeClientItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FConv) FConv = nullptr;
}

// ---------------------------------------------------------------- scripted server

class TFakeDdeServer::TLink : public IDdeServerLink {
public:
    // FAlive is shared with the server, which sets it false when destroyed; each call checks it,
    // so a link that outlives its server never touches it.
    TLink(TFakeDdeServer* server, std::shared_ptr<bool> alive) : FServer(server), FAlive(std::move(alive)) {}
    ~TLink() override {
        if (*FAlive) std::erase_if(FServer->FLinks, [this](const auto& l) { return l.first == this; });
    }
    bool Busy() const override {
        if (!*FAlive || FServer->BusyScript.empty()) return false;
        // The method is const for the link but consumes the server's script: with {true, false},
        // calls give true, false, then false.
        const bool busy = FServer->BusyScript.front();
        FServer->BusyScript.pop_front();
        return busy;
    }
    std::optional<QByteArray> Request(const QString& item) override {
        if (!*FAlive) return std::nullopt;
        FServer->Requests << item;
        if (FServer->OnRequest) FServer->OnRequest(item);
        for (auto& [name, replies] : FServer->Replies) {
            if (name.compare(item, Qt::CaseInsensitive) != 0 || replies.empty()) continue;
            const QByteArray data = replies.front();
            // The last reply is never removed, so Reply("A", {"1", "2"}) answers "1", "2", "2" and
            // so on; an entry created empty is skipped and the next one of that name is tried.
            if (replies.size() > 1) replies.pop_front();
            return data;
        }
        return std::nullopt;
    }
    bool Execute(const QString& macro, bool wait) override {
        if (!*FAlive) return false;
        // A macro listed in Refused is refused without using up a refusal; Refusals counts down
        // only on macros that would otherwise be accepted, so with Refusals 1 the first such macro
        // is refused and the second accepted.
        bool accepted = !FServer->Refused.contains(macro);
        if (accepted && FServer->Refusals > 0) {
            --FServer->Refusals;
            accepted = false;
        }
        FServer->Executes.push_back({macro, wait, accepted});
        return accepted;
    }

private:
    TFakeDdeServer* FServer;
    std::shared_ptr<bool> FAlive;
};

// Links are ended while the flag still says alive, so their destructors can take themselves off
// FLinks.
TFakeDdeServer::~TFakeDdeServer() {
    CloseAll();
    *FAlive = false;
}

void TFakeDdeServer::Reply(const QString& item, std::initializer_list<const char*> data) {
    std::deque<QByteArray> replies;
    for (const char* d : data) replies.emplace_back(d);
    Replies.emplace_back(item, std::move(replies));
}

std::unique_ptr<IDdeServerLink> TFakeDdeServer::Connect(const TDdeLinkRequest& request,
                                                        std::function<void()> closedByServer) {
    // The request is recorded even when its topic is refused.
    Connects.push_back(request);
    const bool served = std::any_of(Topics.begin(), Topics.end(), [&](const QString& t) {
        return t.compare(request.Topic, Qt::CaseInsensitive) == 0;
    });
    if (!served) return nullptr;
    auto link = std::make_unique<TLink>(this, FAlive);
    FLinks.emplace_back(link.get(), std::move(closedByServer));
    return link;
}

void TFakeDdeServer::CloseAll() {
    // Each notice destroys its link, which takes itself off the list.
    while (!FLinks.empty()) {
        // The notice is copied because running it normally erases its own entry, which would
        // destroy the stored function during the call; if nothing was erased, the entry is dropped
        // here so the loop still ends.
        auto notice = FLinks.front().second;
        const size_t before = FLinks.size();
        notice();
        if (FLinks.size() == before) FLinks.erase(FLinks.begin());
    }
}
