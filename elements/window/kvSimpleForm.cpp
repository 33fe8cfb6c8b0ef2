// The form element. Its window stays hidden while the scheme builds the other elements; the
// first idle moment with the application active (a launched program is, until another takes the
// focus) places and starts every registered element and only then restores and shows the window. Closing
// notifies every element, switches dispatch off and ends the program through a second close request that
// halts it.
#include "elements/window/kvSimpleForm.h"

#include "core/Lifecycle.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Handles.h"

int CloseCount = 0;
bool ComInitialized = false;

void InitSimpleFormUnit() {
    vcl::Application->Initialize();
    // The GUI thread enters its COM apartment with the application; a failure is only recorded, and
    // creating a COM object later fails instead.
    if (!ComInitialized) ComInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (!vcl::Application->MainForm()) vcl::Application->CreateForm();
    vcl::Application->Minimize();
    vcl::Application->MainForm()->SetVisible(false);
}

void FinalizeSimpleFormUnit() {
    if (ComInitialized) CoUninitialize();
    ComInitialized = false;
}

const win::TUnit SimpleFormUnit{"kvSimpleForm", &InitSimpleFormUnit, &FinalizeSimpleFormUnit};

namespace {

// The constructor's first steps, which come before the element base is built around the form.
vcl::TForm* AdoptMainForm() {
    CreateElementRegistry();
    if (!vcl::Application->MainForm()) InitSimpleFormUnit();
    return vcl::Application->MainForm();
}

void EnterStateOnce(TLifecycleState state) {
    if (LifecycleState() < state) EnterLifecycleState(state);
}

} // namespace

TKVSimpleForm::TKVSimpleForm() : TWinVCL(nullptr, AdoptMainForm()) {
    FormWindow = static_cast<vcl::TForm*>(WindowControl);
    AppEvents = new vcl::TApplicationEvents(FormWindow);
    AppEvents->OnIdle = vcl::Bind(this, &TKVSimpleForm::HandleIdle);
    AppEvents->OnActivate = vcl::Bind(this, &TKVSimpleForm::HandleActivate);
    FormWindow->SetVisible(false);
}

TKVSimpleForm::~TKVSimpleForm() {
    // The application events and the menu go with the form; make sure no idle reaches us first.
    if (WindowControl && AppEvents) {
        AppEvents->OnIdle = nullptr;
        AppEvents->OnActivate = nullptr;
    }
}

void TKVSimpleForm::Init() {
    vcl::TForm* form = FormWindow;
    form->SetVisible(false);
    if (BorderStyle <= static_cast<std::uint8_t>(vcl::TFormBorderStyle::bsSizeToolWin))
        form->SetBorderStyle(static_cast<vcl::TFormBorderStyle>(BorderStyle));
    auto* menu = new vcl::TMainMenu(form);
    form->SetMenu(menu);
    menu->SetName("MainMenu1");
    menu->SetAutoMerge(true);
    form->SetName(Name.empty() ? std::string("Form0") : Name);
    ParentFont = false;
    form->Constraints().SetMaxHeight(MaxHeight);
    form->Constraints().SetMaxWidth(MaxWidth);
    form->Constraints().SetMinHeight(MinHeight);
    form->Constraints().SetMinWidth(MinWidth);
    form->SetBorderWidth(BorderWidth);
    form->SetDoubleBuffered(FormDoubleBuffered);

    // The window stays hidden until the start-up shows it: the base's Init would otherwise show
    // it (minimised) only for it to be hidden again, creating its native window early for nothing.
    SavedVisible = Visible;
    Visible = false;
    TWinVCL::Init();

    form->SetVisible(false);
    form->SetWidth(Width);
    form->SetHeight(Height);
    form->SetTabStop(true);
    form->SetTabOrder(static_cast<std::int16_t>(TabOrder & 0xFFFF));
    vcl::Application->SetIcon(Icon);
    form->SetCaption(Caption);
    form->SetColor(FormColor);
    form->SetTop((vcl::Screen->Height() - form->Height()) / 2);
    form->SetLeft((vcl::Screen->Width() - form->Width()) / 2);
    form->OnClose = vcl::Bind(this, &TKVSimpleForm::HandleClose);
}

void TKVSimpleForm::Run() {
    EnableDispatch();
    EnterStateOnce(lsStarting);
    RunInitProcs();
    EnterStateOnce(lsRunning);
    vcl::Application->Run();
}

void TKVSimpleForm::HandleIdle(TObject*, bool&) {
    if (!vcl::Application->Active() || Started) return;
    Started = true;
    FormWindow->SetVisible(false);
    // Indexes, not iterators: a handler may register further elements.
    for (int i = 0; i < ElementRegistry->Count(); ++i)
        if (TWinVCLEntry& entry = (*ElementRegistry)[i].Element->PlaceEntry) entry();
    for (int i = 0; i < ElementRegistry->Count(); ++i)
        if (TWinVCLEntry& entry = (*ElementRegistry)[i].Element->StartEntry) entry();
    vcl::Application->Restore();
    Visible = SavedVisible;
    FormWindow->SetVisible(true);
    FireNull(onStart);
}

void TKVSimpleForm::HandleActivate(TObject*) {
    FireNull(onActivate);
}

void TKVSimpleForm::HandleClose(TObject*, vcl::TCloseAction&) {
    if (CloseCount == 1) win::Halt(0);
    if (PullInt(CloseSource) != 0) return;
    ++CloseCount;
    for (int i = 0; i < ElementRegistry->Count(); ++i)
        if (TWinVCLEntry& entry = (*ElementRegistry)[i].Element->CloseEntry) entry();
    FireNull(onClose);
    DisableDispatch();
    EnterStateOnce(lsClosing);
    vcl::Application->Terminate();
    win::SendMessage(vcl::Application->Handle(), win::WM_CLOSE);
}
