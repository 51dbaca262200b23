#pragma once
// The program's main window: the MDI frame of the calculation documents and of the two
// permanent windows, with the menu, the tool bar's place, the status bar and the routing of
// every command to the active document.

#include "app/excels.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"
#include "toolbar/speedbar.h"

#include <memory>

class TClientDataSet;
class TFrmCalculo;
class TQuarzenoDBGrid;

class TFrmPrincipal : public TForm {
    RTL_CLASS(TFrmPrincipal, TForm)
public:
    explicit TFrmPrincipal(TComponent* owner);
    ~TFrmPrincipal() override;

    TStatusBar* SBMain;
    // The sectioned tool bar: its items, and the font controls at their own positions.
    TSpeedBar* SpeedBar1;
    TSpeedItem* BoldButton;
    TSpeedItem* ItalicoButton;
    TSpeedItem* SublinhadoButton;
    TSpeedItem* RealceModeButton;
    TSpeedItem* CorParButton;
    TSpeedItem* CorImparButton;
    TSpeedItem* BtnCalcula;
    TSpeedItem* NovoButton;
    TSpeedItem* OpenButton;
    TSpeedItem* SaveButton;
    TSpeedItem* PrintButton;
    TComboBox* FontName;
    TEdit* FontSize;
    TUpDown* UpDown1;

    TMainMenu* MainMenu1;
    TMenuItem* Ficheiros1;
    TMenuItem* Novo1;
    TMenuItem* Abrir1;
    TMenuItem* Gurdar1;
    TMenuItem* GuardarTodos1;
    TMenuItem* Fechar1;
    TMenuItem* Exportar1;
    TMenuItem* Excel1;
    TMenuItem* ImprimirNovo1;
    TMenuItem* Sair1;
    TMenuItem* Informaes1;
    TMenuItem* DocdeHomolgao1;
    TMenuItem* DesenhosdePormenor1;
    TMenuItem* Armaduras1;
    TMenuItem* Preferncias1;
    TMenuItem* Parametros;
    TMenuItem* Ajudavisvel1;
    TMenuItem* Janelas1;
    TMenuItem* Cascata1;
    TMenuItem* Paralelo1;
    TMenuItem* Minimizar;
    TMenuItem* Maximizar1;
    TMenuItem* Ajuda1;
    TMenuItem* ndice1;
    TMenuItem* Porondecomear1;
    TMenuItem* Funci1;
    TMenuItem* Oquehdenovo1;
    TMenuItem* Informaes2;
    TMenuItem* Comerciais1;
    TMenuItem* Tcnicas1;
    TMenuItem* AcordodeUtilizao1;
    TMenuItem* Autores1;

    TOpenDialog* ODAbrir;
    TColorDialog* ColorDialog;
    TFontDialog* FontDialog1;
    TAdvExcel* Excel;

    void ActivaFormatacao();
    void DesactivaFormatacao();
    void VerificaFormatacao();
    // The grid of the page shown in the active document, or nullptr.
    TQuarzenoDBGrid* GrelhaActiva() const;
    // The active child when it is a calculation document.
    TFrmCalculo* Documento() const;
    // A file is never open twice: when a titled document other than Excepto holds FileName (the
    // file itself, whatever name leads to it), says so and returns that document; else nullptr.
    TFrmCalculo* RecusaFicheiroAberto(const QString& FileName, const TFrmCalculo* Excepto = nullptr) const;

    // The memoranda of a table, previewed or printed; the report form is freed afterwards.
    void ImprimeMemoriaDescritiva(TClientDataSet* Tabela, bool Preview);
    void ImprimeMemoriaDescritivaDet(TClientDataSet* Tabela, bool Preview);
    void ImprimeMemoriaDados(TClientDataSet* Tabela, bool Preview);
    // Of the result table of the document's active page; nothing for another page.
    void ImprimeMemoria(TFrmCalculo* Documento, bool Preview);
    void ImprimeMemoriaDet(TFrmCalculo* Documento, bool Preview);

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void DisplayHint(TObject* Sender);
    void Novo1Click(TObject* Sender);
    void Abrir1Click(TObject* Sender);
    void Gurdar1Click(TObject* Sender);
    void GuardarTodos1Click(TObject* Sender);
    void Fechar1Click(TObject* Sender);
    void Sair1Click(TObject* Sender);
    void BtnCalculaOldClick(TObject* Sender);
    void ExcelClick(TObject* Sender);
    // Connects the spreadsheet link, asking for the program's path once when it fails.
    void Ligar();
    void ImprimirNovo1Click(TObject* Sender);
    void DocdeHomolgao1Click(TObject* Sender);
    void DesenhosdePormenor1Click(TObject* Sender);
    void Armaduras1Click(TObject* Sender);
    void ParametrosClick(TObject* Sender);
    void Ajudavisvel1Click(TObject* Sender);
    void Cascata1Click(TObject* Sender);
    void Paralelo1Click(TObject* Sender);
    void MinimizarClick(TObject* Sender);
    void Maximizar1Click(TObject* Sender);
    void ndice1Click(TObject* Sender);
    void Porondecomear1Click(TObject* Sender);
    void Funci1Click(TObject* Sender);
    void Oquehdenovo1Click(TObject* Sender);
    void Comerciais1Click(TObject* Sender);
    void Tcnicas1Click(TObject* Sender);
    void AcordodeUtilizao1Click(TObject* Sender);
    void Autores1Click(TObject* Sender);
    void FontNameChange(TObject* Sender);
    void FontSizeChange(TObject* Sender);
    // The format items of the tool bar (the Sender is the item's button, its Down the new state).
    void BoldButtonOldClick(TObject* Sender);
    void ItalicoButtonOldClick(TObject* Sender);
    void SublinhadoButtonOldClick(TObject* Sender);
    void RealceModeButtonOldClick(TObject* Sender);
    void CorParButtonOldClick(TObject* Sender);
    void CorImparButtonOldClick(TObject* Sender);

    // The picture of a tool-bar item, drawn here (main_glifos.cpp); the bold and italic items
    // carry a second, greyed picture for their disabled look.
    static std::unique_ptr<TBitmap> Glifo(const QString& Item);

private:
    void BuildMenu();
    void BuildSpeedBar();
    void CarregaFontes();
    void MostraTabela(TTabSheet* Pagina);
    void MostraAjuda(const QString& Topico);
    // Adds the style to the active grid's font when the Sender is down, takes it off when up.
    void EstiloDaFonte(TObject* Sender, TFontStyle Estilo);
    // The print dialog for the document's page, then the memorandum chosen.
    void ImprimeDocumento(TFrmCalculo* Documento);
    std::unique_ptr<TFont> FFonte;
    bool FExportando = false;  // an export waits for the spreadsheet
};

extern TFrmPrincipal* FrmPrincipal;
