/*
 * Drives a DDE client conversation against fake servers registered by service name, with a fake
 * launcher recording every program start. The fixture installs the service table and the launcher
 * globally before each test and removes them after, destroying the conversation first so its
 * teardown still finds both. The tests cover manual and automatic connect modes, starting the
 * service's program when nobody answers, requests and macros on an open link, closing from either
 * side, and an item tied to a conversation.
 */
#include "platform/sys/dde.h"
#include "platform/sys/launcher.h"

#include <gtest/gtest.h>

namespace {

// A conversation over a directory of its own, with every start of a program recorded.
struct ConversationFixture : ::testing::Test {
    TFakeDdeServer server;
    TDdeServices services;
    TFakeLauncher launcher;
    QStringList events;
    // Held by pointer so a test can destroy the client in the middle and check what that does to
    // the server and to items.
    std::unique_ptr<TDdeClientConv> conv = std::make_unique<TDdeClientConv>();

    // Manual mode keeps SetLink from opening the link, and the two handlers record opens and
    // closes in order for the tests to compare.
    void SetUp() override {
        SetDdeServices(&services);
        SetProgramLauncher(&launcher);
        conv->SetConnectMode(ddeManual);
        conv->OnOpen = [this](TObject*) { events << "open"; };
        conv->OnClose = [this](TObject*) { events << "close"; };
    }
    void TearDown() override {
        // The client goes before the globals are cleared, so closing its link can still reach the
        // service table.
        conv.reset();
        SetProgramLauncher(nullptr);
        SetDdeServices(nullptr);
    }
};

}  // namespace

TEST_F(ConversationFixture, ALinkOpensOnAServedTopicAndTellsItsEnds) {
    services.Register("Excel", &server);
    conv->SetServiceApplication("folhas");
    // Service names compare ignoring case: "EXCEL" finds the server registered as "Excel".
    EXPECT_TRUE(conv->SetLink("EXCEL", "system"));  // manual: nothing opens yet
    EXPECT_FALSE(conv->Connected());
    ASSERT_TRUE(conv->OpenLink());
    EXPECT_TRUE(conv->OpenLink());  // already open: no second link
    ASSERT_EQ(server.Connects.size(), 1u);
    EXPECT_EQ(server.Connects[0].Topic, "system");
    // The connect carries the service application that was set, even though the service already
    // answered.
    EXPECT_EQ(server.Connects[0].Application, "folhas");
    EXPECT_EQ(server.OpenLinks(), 1);
    conv->CloseLink();
    // Closing a closed link fires no second close.
    conv->CloseLink();
    EXPECT_EQ(events, QStringList({"open", "close"}));
    EXPECT_EQ(server.OpenLinks(), 0);

    // A topic the server does not serve opens nothing; no program is started for it.
    conv->SetLink("Excel", "Folha1");
    // The service answers but does not serve this topic, so the open fails without falling back to
    // starting a program.
    EXPECT_FALSE(conv->OpenLink());
    EXPECT_EQ(events.size(), 2);
    EXPECT_TRUE(launcher.Launches.empty());
}

TEST_F(ConversationFixture, AServiceThatDoesNotAnswerHasItsProgramStarted) {
    conv->SetLink("Excel", "System");
    // No service application is set, so nothing can be started and the open fails.
    EXPECT_FALSE(conv->OpenLink());  // no program to start
    EXPECT_TRUE(launcher.Launches.empty());

    conv->SetServiceApplication("nada");
    // The fake launcher records the start, but "nada" is not among its Programs, so the start
    // fails and the open with it.
    EXPECT_FALSE(conv->OpenLink());  // the program does not start
    EXPECT_EQ(launcher.Launches, std::vector<TLaunch>({{"nada", {}}}));

    launcher.Launches.clear();
    launcher.Programs = {"folhas"};
    // Starting the program registers the server, as a real program would announce its service once
    // it is up.
    launcher.OnStart = [this](const TLaunch&) { services.Register("Excel", &server); };
    conv->SetServiceApplication("folhas");
    EXPECT_TRUE(conv->OpenLink());
    EXPECT_EQ(launcher.Launches, std::vector<TLaunch>({{"folhas", {}}}));
    EXPECT_EQ(events, QStringList({"open"}));
    conv->CloseLink();
    // The service answers at once now, so no second start is recorded.
    EXPECT_TRUE(conv->OpenLink());  // it answers now: started once only
    EXPECT_EQ(launcher.Launches.size(), 1u);
}

TEST_F(ConversationFixture, RequestsMacrosAndTheBusyState) {
    services.Register("Excel", &server);
    // Replies are handed out in order per item, and the last one repeats once the rest are used.
    server.Reply("Status", {"Busy\r\n", "Ready"});
    EXPECT_FALSE(conv->RequestData("Status"));  // closed: nothing asked
    EXPECT_FALSE(conv->ExecuteMacro("[NEW(1)]", false));
    EXPECT_FALSE(conv->WaitStat());
    conv->SetLink("Excel", "System");
    ASSERT_TRUE(conv->OpenLink());

    // Item names match ignoring case; with filtering off the reply keeps its CR LF.
    EXPECT_EQ(conv->RequestData("status"), QByteArray("Busy\r\n"));
    conv->SetFilterChars(true);
    server.Reply("Topics", {"System\tFolha1\r\n"});
    // Filtering drops the tab and the CR LF, so "System\tFolha1\r\n" reads back as "SystemFolha1".
    EXPECT_EQ(conv->RequestData("Topics"), QByteArray("SystemFolha1"));
    EXPECT_EQ(conv->RequestData("Status"), QByteArray("Ready"));
    EXPECT_EQ(conv->RequestData("Status"), QByteArray("Ready"));  // the last reply repeats
    EXPECT_FALSE(conv->RequestData("Selection"));
    // Every request is recorded as sent, in its own case, including the unanswered one.
    EXPECT_EQ(server.Requests, QStringList({"status", "Topics", "Status", "Status", "Selection"}));

    // With one refusal pending and [QUIT()] on the refused list, the first macro is turned down,
    // the retried one is accepted and the quit is refused; each execute is recorded with the flag
    // passed and its outcome.
    server.Refusals = 1;
    server.Refused = {"[QUIT()]"};
    EXPECT_FALSE(conv->ExecuteMacro("[NEW(1)]", false));
    EXPECT_TRUE(conv->ExecuteMacro("[NEW(1)]", true));
    EXPECT_FALSE(conv->ExecuteMacro("[QUIT()]", true));
    using E = TFakeDdeServer::TExecute;
    EXPECT_EQ(server.Executes, std::vector<E>({{"[NEW(1)]", false, false}, {"[NEW(1)]", true, true}, {"[QUIT()]", true, false}}));

    // Each WaitStat takes the next busy state from the script, and once the script runs out it
    // reports not busy.
    server.BusyScript = {true, true, false};
    EXPECT_TRUE(conv->WaitStat());
    EXPECT_TRUE(conv->WaitStat());
    EXPECT_FALSE(conv->WaitStat());
    EXPECT_FALSE(conv->WaitStat());
}

TEST_F(ConversationFixture, EitherSideMayGoFirst) {
    services.Register("Excel", &server);
    conv->SetLink("Excel", "System");
    ASSERT_TRUE(conv->OpenLink());
    // A close from the server's side still fires OnClose and leaves the client disconnected.
    server.CloseAll();  // the server ends the link
    EXPECT_FALSE(conv->Connected());
    EXPECT_EQ(events, QStringList({"open", "close"}));

    ASSERT_TRUE(conv->OpenLink());
    // Destroying a client with an open link closes that link on the server.
    conv.reset();  // the client goes away with the link open
    EXPECT_EQ(server.OpenLinks(), 0);

    conv = std::make_unique<TDdeClientConv>();
    conv->SetConnectMode(ddeManual);
    {
        TFakeDdeServer shortLived;
        services.Register("Folhas", &shortLived);
        conv->SetLink("Folhas", "System");
        ASSERT_TRUE(conv->OpenLink());
        // Unregistering also matches the name ignoring case; the server object then dies at the
        // end of the block.
        services.Unregister("folhas");
    }
    // The server is gone: the link it closed answers nothing and breaks nothing.
    EXPECT_FALSE(conv->Connected());
    EXPECT_FALSE(conv->ExecuteMacro("[NEW(1)]", true));
}

TEST_F(ConversationFixture, AutomaticModeOpensAtOnceAndAnItemKeepsItsText) {
    services.Register("Excel", &server);
    server.Reply("Status", {"Ready"});
    // In automatic mode SetLink opens the link itself and fires OnOpen.
    conv->SetConnectMode(ddeAutomatic);
    EXPECT_TRUE(conv->SetLink("Excel", "System"));
    EXPECT_TRUE(conv->Connected());

    TDdeClientItem item;
    QStringList changes;
    item.OnChange = [&](TObject*) { changes << item.Text(); };
    // With no conversation the item cannot ask for anything, so Update fails and OnChange stays
    // silent.
    EXPECT_FALSE(item.Update());  // no conversation yet
    item.SetDdeConv(conv.get());
    item.SetDdeItem("Status");
    // Update requests the item over the conversation and fires OnChange, which reads the new text.
    EXPECT_TRUE(item.Update());
    EXPECT_EQ(changes, QStringList({"Ready"}));
    // Destroying the conversation clears the item's reference to it, so the item holds no dangling
    // pointer.
    conv.reset();
    EXPECT_EQ(item.DdeConv(), nullptr);
}
