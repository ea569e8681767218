// print-pdf TEXT.txt OUT.pdf: draws a design-document text as a PDF, one page
// per printed page, as a stand-in for its print (the README's screenshot).
#include <QGuiApplication>
#include <cstdio>

#include "printed_pdf.h"

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: print-pdf TEXT.txt OUT.pdf\n");
    return 2;
  }
  const auto pages = dz::gui::PrintedPages(QString::fromLocal8Bit(argv[1]));
  if (pages.empty() || !dz::gui::WritePrintedPdf(QString::fromLocal8Bit(argv[2]), pages)) {
    std::fprintf(stderr, "cannot print %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
