// The small pop-up grid of face pictures over the chat pane's face button:
// one button per numbered bitmap of the face folder, ten to a row, the
// remark of "face.ini" as its tooltip. A click hides the picker and tells
// the owner (WM_FACE_CHOSEN with the face number); a click outside it, which
// takes the focus elsewhere, hides it too.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/ImageList.h"

#include <QWidget>
#include <array>
#include <string>

class CSkinButton;

class CFacePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxFaces = 256;
    static constexpr int kColumns = 10;
    static constexpr int kCellSize = 24;
    static constexpr int kImageSize = 20;
    static constexpr int kWidth = kColumns * kCellSize;
    static constexpr int kMaxRemarkBytes = 253;

    explicit CFacePicker(QWidget* parent = nullptr);
    ~CFacePicker() override;

    // The window that hears of the face picked; 0 for none.
    void SetOwner(HWND owner) { m_owner = owner; }
    HWND Owner() const { return m_owner; }
    // Before the window is made.
    void SetFaceDir(const std::string& folder) { m_faceDir = folder; }
    const std::string& FaceDir() const { return m_faceDir; }

    // The window's creation: the faces of the folder become its buttons. Once.
    void Create();
    bool IsCreated() const { return m_created; }
    void GetSize(int& width, int& height) const;
    int FaceCount() const { return m_faceCount; }
    CSkinButton* FaceButton(int index) const;

    // The faces of the folder, each through AddFace; how many were made.
    int LoadFaces();
    void AddFace(int index, int number, const QImage& bitmap);

protected:
    // A face's command: its number.
    virtual void OnCommand(int id);
    void paintEvent(QPaintEvent* event) override;

private:
    HWND m_owner = 0;
    std::string m_faceDir;
    platform::ui::ImageList m_images;
    int m_faceCount = 0;
    std::array<CSkinButton*, kMaxFaces> m_buttons {}; // children of the picker
    bool m_created = false;
};
