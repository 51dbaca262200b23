#pragma once
// The about box: the program's name and version, its credits on two tabs and an icon that
// animates the pictures of the tab shown, shown modally.

#include "platform/ui/graphics/imglist.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

class TAboutBox : public TForm {
    RTL_CLASS(TAboutBox, TForm)
public:
    explicit TAboutBox(TComponent* owner);

    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TButton* OKButton;
    TImageList* ImageList1;
    TImageList* ImageList2;
    TTimer* Timer1;

    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void PageControl1Change(TObject* Sender);

private:
    TImageList* FImagens = nullptr;
    int FIndice = -1;
};
