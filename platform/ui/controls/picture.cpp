/*
 * Loads an image file onto a centred label, scaled into the control's size with its proportions
 * kept. Create shows the file the panel definition names, and DisplayImageFile finds the picture
 * on the panel and calls Display, returning UIE_FILE when the load fails.
 */
#include "platform/ui/controls/picture.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/util/utility.h"

namespace plat::detail {

bool PictureControl::Read(DefReader& r) {
    r.String("file", file_, 1000);
    return r.ok();
}

void PictureControl::Create(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    widget = l;
    if (!file_.empty()) Display(file_);  // a missing file leaves the place empty
}

bool PictureControl::Display(const std::string& path) {
    // A path starting with '/' is used as given; any other path is taken relative to the project
    // directory.
    const std::string full = !path.empty() && path[0] == '/' ? path : JoinPath(GetProjectDir(), path);
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(full))) return false;
    auto* l = static_cast<QLabel*>(widget.data());
    // Until the control has a size, the image is shown at its own size.
    const QSize box = geometry.size().isEmpty() ? image.size() : geometry.size();
    l->setPixmap(QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    shown_ = full;
    return true;
}

}  // namespace plat::detail

namespace plat {
int DisplayImageFile(int panel, int control, const std::string& path) {
    int err = 0;
    detail::PictureControl* p = detail::FindKind<detail::PictureControl>(panel, control, err);
    if (!p) return err;
    return p->Display(path) ? 0 : UIE_FILE;
}
}  // namespace plat
