import { AnimatePresence, motion } from 'framer-motion';
import { Route, Routes, useLocation } from 'react-router-dom';
import { CategoryPage } from '../pages/category/CategoryPage';
import { DashboardPage } from '../pages/dashboard/DashboardPage';
import { GameModePage } from '../pages/gamemode/GameModePage';
import { SettingsPage } from '../pages/settings/SettingsPage';

const ease = { duration: 0.25, ease: 'easeOut' } as const;

// mode "wait": the leaving page finishes its exit before the next one enters. Keying by path
// makes a move between two categories a change of page too.
export function AppRoutes() {
  const location = useLocation();
  return (
    <AnimatePresence mode="wait" initial={false}>
      <motion.div
        key={location.pathname}
        initial={{ opacity: 0, y: 12 }}
        animate={{ opacity: 1, y: 0, transition: ease }}
        exit={{ opacity: 0, y: -8, transition: ease }}
      >
        <Routes location={location}>
          <Route path="/" element={<DashboardPage />} />
          <Route path="/gamemode" element={<GameModePage />} />
          <Route path="/c/:category" element={<CategoryPage />} />
          <Route path="/settings" element={<SettingsPage />} />
          <Route path="*" element={null} />
        </Routes>
      </motion.div>
    </AnimatePresence>
  );
}
