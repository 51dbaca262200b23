#pragma once
// The parameters window: the slab table every calculation reads, the list of slab heights,
// the reinforcement tables, and the user's details and steel grades kept in the registry.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "platform/rtl/classes.h"
#include "platform/sys/registry.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

#include <array>
#include <memory>
#include <optional>

class TFrmTabela : public TForm {
    RTL_CLASS(TFrmTabela, TForm)
public:
    explicit TFrmTabela(TComponent* owner);
    ~TFrmTabela() override;

    TPageControl* PCTabela;
    TTabSheet* TSDocHomolgacao;
    TTabSheet* TSArmaduras;
    TTabSheet* TSUser;
    TDBGrid* GridTabela;
    TDBGrid* DBGrid2;
    TDBGrid* DBGrid3;
    TDBGrid* DBGrid4;
    TdaClientDataSet* Tabela;
    TdaClientDataSet* CDSArmaduras;
    TdaClientDataSet* CDSArmDistribuicao;
    TdaClientDataSet* CDSFerroTarugos;
    TdaDataSource* DSTabela;
    TdaDataSource* DSArmaduras;
    TdaDataSource* DSArmDistribuicao;
    TdaDataSource* DSFerroTarugos;
    TEdit* Titulo;
    TEdit* Nome;
    TEdit* Endereco1;
    TEdit* Endereco2;
    TEdit* CodPostal;
    TEdit* CodPostalLocal;
    TEdit* Telefone;
    TEdit* Fax;
    TGroupBox* GBMateriais;
    TComboBox* CBAco;
    TComboBox* CBAcoDistribuicao;
    TEdit* ExcelPath;
    TButton* Button1;
    TButton* BtnSaveUser;
    TOpenDialog* OpenDialog;

    // The distinct slab heights, in the order of their first row.
    TStringList* ListaAlturas() const { return FListaAlturas.get(); }
    // False when dados.cds could not be loaded: nothing may then run on this window.
    bool Preparado() const { return FPreparado; }

    void FormCreate(TObject* Sender);
    void BtnSaveUserClick(TObject* Sender);
    void Button1Click(TObject* Sender);

    // The registry values of the user's details and steel grades.
    static constexpr size_t kValoresRegisto = 11;

private:
    // The controls that show the registry values, in the order of the values.
    std::array<TWinControl*, kValoresRegisto> ControlosRegisto() const;
    // Writes the user's details and steel grades into the open key.
    void GravaRegisto();
    void BuildUserPage();
    void BuildTablesPage();
    static void MostraEstado(const QString& texto);

    std::unique_ptr<TStringList> FListaAlturas;
    std::unique_ptr<TRegistry> FRegistry;
    // The text left in the control of each stored value that could not be read: saving passes
    // over that value while the text stands, so a placeholder never replaces what is stored.
    std::array<std::optional<QString>, kValoresRegisto> FNaoLidos;
    bool FPreparado = false;
};

extern TFrmTabela* FrmTabela;
