import { AppRoutes } from './AppRoutes';
import { ConfirmHost } from './ConfirmHost';
import { MotionRoot } from './MotionRoot';
import { PaletteHost } from './PaletteHost';
import { RestartNotice } from './RestartNotice';
import { Sidebar } from './Sidebar';
import { TitleBar } from './TitleBar';
import { ToastHost } from './ToastHost';

export function App() {
  return (
    <MotionRoot>
      <div className="flex h-full flex-col">
        {/* The title bar comes after the content in the document, so the keyboard meets the
            window's buttons last, and is drawn first. */}
        <div className="flex min-h-0 flex-1">
          <Sidebar />
          <main id="content" tabIndex={-1} className="min-w-0 flex-1 overflow-y-auto focus:outline-none">
            <AppRoutes />
          </main>
        </div>
        <TitleBar />
        <ToastHost />
        <RestartNotice />
        <ConfirmHost />
        <PaletteHost />
      </div>
    </MotionRoot>
  );
}
