#include "enquantocalcula.h"
#include "platform/rtl/services.h"
#include "platform/ui/window/appcore.h"

TFrmEnquantoCalcula* FrmEnquantoCalcula = nullptr;

TFrmEnquantoCalcula::TFrmEnquantoCalcula(TComponent* owner) : TForm(owner) {
    SetFormName("FrmEnquantoCalcula");
    SetCaption("Aguarde, por favor...");
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBorderIcons(0);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 382, 286);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 0, 382, 65);
    Panel1->SetAlign(TAlign::alTop);
    Panel1->SetCaption(QString());

    Distrai = new TAnimate(this);
    Distrai->SetName("Distrai");
    Distrai->SetParent(Panel1);
    Distrai->SetCommonAVI(aviFindFile);
    Distrai->SetBounds(6, 7, TAnimate::FrameWidth, TAnimate::FrameHeight);
    // The animation has fewer frames than the classic one; it stops on its last.
    Distrai->SetStopFrame(std::min(23, Distrai->FrameCount()));

    auto label = [this](const QString& name, const QString& caption, int x, int y, bool bold) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(Panel1);
        l->SetCaption(caption);
        l->SetBounds(x, y, 120, 16);
        if (bold) l->Font()->SetStyle(fsBold);
        return l;
    };
    Label1 = label("Label1", "Piso:", 96, 12, false);
    Label2 = label("Label2", "Laje:", 96, 36, false);
    LabelPiso = label("LabelPiso", "LabelPiso", 132, 12, true);
    LabelLaje = label("LabelLaje", "LabelLaje", 132, 36, true);
    // The value labels keep their room: measuring each floor's name again cost a long run more
    // than writing its log, and no floor or slab name is wider.
    LabelPiso->SetAutoSize(false);
    LabelLaje->SetAutoSize(false);
    LabelPasso = label("LabelPasso", "1", 300, 2, true);
    LabelPasso->Font()->SetHeight(-48);
    LabelPasso->Font()->SetColor(clInactiveCaption);
    LabelPasso->SetBounds(300, 2, 70, 60);

    Panel2 = new TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(this);
    Panel2->SetBounds(0, 245, 382, 41);
    Panel2->SetAlign(TAlign::alBottom);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetCaption(QString());

    BtnOK = new TButton(this);
    BtnOK->SetName("BtnOK");
    BtnOK->SetParent(Panel2);
    BtnOK->SetCaption("OK");
    BtnOK->SetBounds(382 - 75 - 10, 8, 75, 25);
    BtnOK->SetEnabled(false);
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };

    Output = new TMemo(this);
    Output->SetName("Output");
    Output->SetParent(this);
    Output->SetAlign(TAlign::alClient);
    Output->SetScrollBars(ssVertical);
    Output->SetWordWrap(false);  // log lines are short; wrapping would measure every word
    Output->SetReadOnly(true);
    Output->Lines()->SetText("Aguarde, por favor...");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TFrmEnquantoCalcula::~TFrmEnquantoCalcula() {
    if (FAdiado) Output->Lines()->EndUpdate();
}

void TFrmEnquantoCalcula::FormCreate(TObject*) { Hide(); }

void TFrmEnquantoCalcula::FormClose(TObject*, TCloseAction& Action) { Action = TCloseAction::caNone; }

void TFrmEnquantoCalcula::BtnOKClick(TObject*) { Hide(); }

namespace {
constexpr unsigned kMostraPendente = WM_USER + 1;

// The newest line stays in view, as in a log.
void ShowEnd(TMemo* memo) { memo->SetSelStart(memo->GetTextLen()); }
}  // namespace

void TFrmEnquantoCalcula::Adia() {
    // A memo rebuilds its whole text on every change: a long log is gathered between paints.
    if (FAdiado) return;
    FAdiado = true;
    Output->Lines()->BeginUpdate();
}

void TFrmEnquantoCalcula::Mostra() {
    FPintado = true;
    FUltimaPintura = Clock().GetTickCount();
    if (FAdiado) {
        FAdiado = false;
        Output->Lines()->EndUpdate();
        ShowEnd(Output);
    }
    // The run holds the thread: what the desktop said meanwhile is taken in first, so that the
    // window it has just shown can be painted at all, and the desktop hears the program answer.
    Application->TakeDesktopInput();
    Update();
}

void TFrmEnquantoCalcula::Repinta() {
    if (FPintado && Clock().GetTickCount() - FUltimaPintura < PaintInterval) {
        if (!FPendente) {
            FPendente = true;
            PostMessage(this, kMostraPendente);
        }
        return;
    }
    Mostra();
}

void TFrmEnquantoCalcula::Dispatch(TMessage& message) {
    if (message.Msg == kMostraPendente) {
        FPendente = false;
        Mostra();
        return;
    }
    TForm::Dispatch(message);
}

void TFrmEnquantoCalcula::MostraPisoLaje(const QString& Piso, const QString& Laje, const QString&) {
    LabelPiso->SetCaption(Piso);
    LabelLaje->SetCaption(Laje);
    // Few and far between, unlike the log's lines: each is seen as it happens, while the log
    // keeps gathering its lines.
    Update();
}

void TFrmEnquantoCalcula::AcrescentaLinha(const QString& Texto) {
    Adia();
    Output->Lines()->Add(Texto);
    Repinta();
}

void TFrmEnquantoCalcula::AcrescentaTexto(const QString& Texto) {
    Adia();
    TStringList* lines = Output->Lines();
    const int last = lines->Count() - 1;
    if (last < 0) {
        lines->Add(Texto);
    } else {
        // The line leaves the list while it grows, so its text grows in place.
        QString linha = lines->Strings(last);
        lines->SetStrings(last, QString());
        linha += Texto;
        lines->SetStrings(last, linha);
    }
    Repinta();
}

void TFrmEnquantoCalcula::MostraPasso(int Passo) {
    LabelPasso->SetCaption(QString::number(Passo));
    Update();
}

void TFrmEnquantoCalcula::Recomeca() {
    // Every run starts on the first step.
    LabelPasso->SetCaption(QStringLiteral("1"));
    LabelPiso->SetCaption(QString());
    LabelLaje->SetCaption(QString());
}
