// The progress window on the real desktop while a long beam holds the program: its window is
// painted as the run goes, and the desktop's "are you there" is answered meanwhile.
#include "app/enquantocalcula.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/host/host.h"
#include "platform/rtl/services.h"

#include "tests/platform/host/standinwm.h"
#include "tests/platform/sys/isolateddesktop.h"

#include <QApplication>
#include <QAbstractNativeEventFilter>
#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <set>

namespace {

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// The desktop's side: what the screen shows of a window, and the ping a window manager sends
// to learn whether the program still answers (it marks the window "not responding" otherwise).
class TDesktop {
public:
    TDesktop() : FConn(xcb_connect(nullptr, nullptr)) {
        Root = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
        PingAtom = Atom("_NET_WM_PING");
        ProtocolsAtom = Atom("WM_PROTOCOLS");
    }
    ~TDesktop() { xcb_disconnect(FConn); }

    // A digest of the window's pixels as the X server holds them; empty when it has none.
    QByteArray Pixels(xcb_window_t window) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConn, xcb_get_geometry(FConn, window), nullptr);
        if (!g) return {};
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            FConn, xcb_get_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u), nullptr);
        std::free(g);
        if (!image) return {};
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(xcb_get_image_data(image), xcb_get_image_data_length(image)), QCryptographicHash::Sha1);
        std::free(image);
        return digest;
    }

    void Ping(xcb_window_t window, uint32_t stamp) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = ProtocolsAtom;
        e.data.data32[0] = PingAtom;
        e.data.data32[1] = stamp;
        e.data.data32[2] = window;
        xcb_send_event(FConn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(FConn);
    }
    xcb_window_t Root = 0;
    xcb_atom_t PingAtom = 0, ProtocolsAtom = 0;

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(FConn, xcb_intern_atom(FConn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }
    xcb_connection_t* FConn;
};

// Sees every row the beam's search tries: between two of them the progress window has had its
// say, and the desktop looks at it.
struct TObservador : IRegistoFormulas {
    std::function<void()> OnTentativa;
    void Laje(const TDadosLaje&) override {}
    void Barra(const std::vector<TVaoBarra>&) override { OnTentativa(); }
};

}  // namespace

TEST(ProgressOnTheDesktop, ALongBeamPaintsTheWindowAsItGoesAndTheDesktopHearsTheProgramAnswer) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TFakeDialogs dialogs;
    SetDialogService(&dialogs);
    TIsolatedDesktop isolated;
    TFakeClock clock;
    SetClock(&clock);
    SetProgramDir(QStringLiteral(QUARZENO_BIN));
    FrmTabela = new TFrmTabela(Application);
    FrmTabela->AfterConstruction();
    FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
    FrmEnquantoCalcula->AfterConstruction();
    auto* doc = new TFrmCalculo(nullptr);
    doc->AfterConstruction();
    doc->NovoCalculo(1);
    // One floor, one beam of 40 spans: hundreds of rows tried, a dot in the log every third.
    auto name = [](int k) { return QStringLiteral("L%1").arg(k, 2, 10, QChar('0')); };
    const int spans = 40;
    for (int k = 1; k <= spans; ++k)
        doc->CDSDados->AppendRecord({"1", name(k), 3.5 + (k % 4) * 0.5, 2.0 + (k % 5) * 1.5, 1.5, 1.0, {}, {}, {}, {},
                                     {}, {}, {}, k > 1 ? QVariant(name(k - 1)) : QVariant(),
                                     k < spans ? QVariant(name(k + 1)) : QVariant()});

    TDesktop desktop;
    // The answers, as the X server hands them out on the root window where the desktop waits.
    struct TRespostas : QAbstractNativeEventFilter {
        const TDesktop* Desktop;
        bool NaCorrida = false;
        std::set<uint32_t> Carimbos;  // the pings answered during the run
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
            const auto* e = static_cast<xcb_generic_event_t*>(message);
            if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (NaCorrida && m->window == Desktop->Root && m->type == Desktop->ProtocolsAtom &&
                m->data.data32[0] == Desktop->PingAtom)
                Carimbos.insert(m->data.data32[1]);
            return false;
        }
    } respostas;
    respostas.Desktop = &desktop;
    qApp->installNativeEventFilter(&respostas);
    std::vector<QByteArray> vistas;  // what the screen showed of the window at each row tried
    uint32_t pings = 0;
    TObservador observador;
    observador.OnTentativa = [&] {
        QWidget* window = Window(FrmEnquantoCalcula);
        if (!window || !window->windowHandle()) return;
        vistas.push_back(desktop.Pixels(XWindow(window)));
        if (pings < 20) desktop.Ping(XWindow(window), ++pings);
        clock.Advance(TFrmEnquantoCalcula::PaintInterval);  // each progress call may paint
    };
    SetRegistoFormulas(&observador);
    respostas.NaCorrida = true;
    doc->CalcularLajes(doc->Cross1);
    respostas.NaCorrida = false;
    SetRegistoFormulas(nullptr);
    qApp->removeNativeEventFilter(&respostas);
    const std::set<uint32_t>& answered = respostas.Carimbos;

    ASSERT_GT(vistas.size(), 100u);
    const std::set<QByteArray> distintas(vistas.begin(), vistas.end());
    // The log grows a dot at a time and the screen follows it: many different pictures of the
    // window while the one beam is searched, not one blank one.
    EXPECT_GT(distintas.size(), 10u);
    EXPECT_FALSE(answered.empty()) << "the desktop's pings went unanswered during the run";
    EXPECT_GE(answered.size(), pings - 2);

    delete doc;
    delete FrmEnquantoCalcula;
    FrmEnquantoCalcula = nullptr;
    delete FrmTabela;
    FrmTabela = nullptr;
    SetClock(nullptr);
    SetDialogService(nullptr);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (OnX11()) InstallDesktopHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
