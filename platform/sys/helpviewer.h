#pragma once
// The help viewer. A help file is a folder of HTML pages, one per topic (<topic>.html), with
// the contents and index in index.html. The program names it by a file inside that folder,
// <programdir>/help/Quarzeno.hlp, which need not exist: the pages are those of the folder it
// names (a help file that is itself a folder names its own pages). The real viewer hands the
// page to the desktop's browser and says whether one took it; install a TFakeHelpViewer and
// every request is recorded.

#include <QString>
#include <vector>

// The folder of a help file's pages.
QString HelpFolder(const QString& helpFile);
// The page that shows a topic: <topic>.html of the folder, or the contents page when the
// folder has no such page. An empty topic is the contents page.
QString HelpPage(const QString& helpFile, const QString& topic = QString());

class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // Contents and index. False when there was nothing to show or nothing to show it with.
    virtual bool ShowFinder(const QString& helpFile) = 0;
    virtual bool ShowTopic(const QString& helpFile, const QString& topic) = 0;
    // The program is done with help.
    virtual void Quit() = 0;
};

// Opens pages with the program the desktop associates with web pages (through the program
// launcher), or with the given program, handed the page as its one argument.
class TBrowserHelpViewer : public IHelpViewer {
public:
    explicit TBrowserHelpViewer(const QString& opener = QString()) : FOpener(opener) {}
    bool ShowFinder(const QString& helpFile) override;
    bool ShowTopic(const QString& helpFile, const QString& topic) override;
    // The browser is the user's: it stays open.
    void Quit() override {}
    // The page most recently handed over.
    QString LastPage() const { return FLastPage; }

private:
    bool Open(const QString& page);
    QString FOpener;
    QString FLastPage;
};

enum class THelpCommand { Finder, Topic, Quit };

struct THelpRequest {
    THelpCommand Command = THelpCommand::Finder;
    QString HelpFile;
    QString Topic;  // empty but for a topic
    friend bool operator==(const THelpRequest&, const THelpRequest&) = default;
};

class TFakeHelpViewer : public IHelpViewer {
public:
    std::vector<THelpRequest> Requests;
    // False: no program opens the pages.
    bool Opens = true;
    bool ShowFinder(const QString& helpFile) override;
    bool ShowTopic(const QString& helpFile, const QString& topic) override;
    void Quit() override;
};

// The browser viewer unless a fake is installed.
IHelpViewer& HelpViewer();
// nullptr restores the browser viewer. Not owned: the caller keeps it alive while installed.
void SetHelpViewer(IHelpViewer* viewer);

bool HelpFinder(const QString& helpFile);
bool HelpJump(const QString& helpFile, const QString& topic);
void HelpQuit();
