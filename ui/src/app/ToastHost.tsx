import { AnimatePresence, m } from 'framer-motion';
import { useAppStore } from '../store/appStore';
import { ToastGlyph } from './ToastGlyph';

export function ToastHost() {
  const toast = useAppStore((s) => s.toast);
  return (
    // One grid cell holds both toasts while one replaces the other, so they cross-fade in place.
    // The layer itself is the live region: it is in the document before any toast, so a screen
    // reader announces each message that enters it.
    <div
      role="status"
      aria-live="polite"
      className="pointer-events-none fixed inset-x-0 bottom-5 z-50 grid justify-items-center"
    >
      <AnimatePresence>
        {toast && (
          <m.div
            key={`${toast.id}:${toast.message}`}
            data-toast
            initial={{ opacity: 0, y: 24, scale: 0.96 }}
            animate={{ opacity: 1, y: 0, scale: 1 }}
            exit={{ opacity: 0, y: 12, scale: 0.96 }}
            className="card pointer-events-auto flex items-center gap-3 px-4 py-3 shadow-glow [grid-area:1/1]"
          >
            <ToastGlyph kind={toast.kind} />
            <span className="text-sm font-medium text-slate-100">{toast.message}</span>
          </m.div>
        )}
      </AnimatePresence>
    </div>
  );
}
