/*
 * Builds the about box from four static text functions, which need no dialog instance and can be
 * called on their own. The constructor reads them once, so a language change shows only in a newly
 * made box.
 */
#include "app/DlgAbout.h"

#include "app/AppIds.h"
#include "core/base/KxVersionInfo.h"
#include "core/text/Translator.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
const char* const kHolder = "Quillaven contributors";
}

const char* CDlgAbout::MailAddress() { return "info@quillaven.org"; }

wxString CDlgAbout::WebAddress()
{
    // Every language other than English leads to the German page.
    return CTranslator::GetLanguage() == CTranslator::English ? "https://www.quillaven.org/en/"
                                                              : "https://www.quillaven.org/de/";
}

wxString CDlgAbout::ProductLine()
{
    wxString version = CKxVersionInfo::GetInstance().GetFileVersion();
    version.Replace(" ", "");
    version.Replace(",", ".");
    return CTranslator::GetText(6099) + " " + version;
}

wxString CDlgAbout::LegalLine() { return CKxVersionInfo::GetInstance().GetLegalCopyright() + " " + kHolder; }

CDlgAbout::CDlgAbout(wxWindow* parent)
    : wxDialog(parent, 100, CTranslator::GetPlainText(4488), wxDefaultPosition, wxDefaultSize)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, KxLoadIcon(IDR_MAINFRAME, 32, 32)), 0, wxALL, 12);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, 1231, ProductLine()), 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(this, 1905, LegalLine()), 0, wxBOTTOM, 8);
    // Two columns, label and link, with gaps of 2 pixels between rows and 8 between columns.
    auto* links = new wxFlexGridSizer(2, 2, 8);
    links->Add(new wxStaticText(this, wxID_ANY, "E-Mail:"));
    links->Add(new wxHyperlinkCtrl(this, 1571, MailAddress(), wxString("mailto:") + MailAddress()));
    links->Add(new wxStaticText(this, wxID_ANY, "Internet:"));
    links->Add(new wxHyperlinkCtrl(this, 1572, WebAddress(), WebAddress()));
    texts->Add(links);
    row->Add(texts, 1, wxTOP | wxBOTTOM, 12);
    // wxID_OK lets wxDialog close the box by itself, so no handler is bound.
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 12);
    // Comes after everything is added, because the fit measures the contents; centring in turn
    // needs the final size.
    SetSizerAndFit(row);
    CentreOnParent();
}
