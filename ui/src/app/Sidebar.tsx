import { Gamepad2, History, LayoutDashboard, ListChecks, Settings } from 'lucide-react';
import { categories } from '../catalogue';
import { Logo } from '../components/Logo';
import { useLocation } from '../router/location';
import { useEffect, useState } from 'react';
import { MenuButton } from './MenuButton';
import { NavItem } from './NavItem';
import { moveAmongLinks } from './rovingFocus';
import { SkipLink } from './SkipLink';
import { SearchField } from './SearchField';

export function Sidebar() {
  const { pathname } = useLocation();
  // On a narrow window the sidebar is a menu; choosing a page closes it.
  const [menuOpen, setMenuOpen] = useState(false);
  useEffect(() => setMenuOpen(false), [pathname]);
  return (
    <aside className="sidebar flex w-64 shrink-0 flex-col border-r border-white/5 bg-ink-800/40 backdrop-blur-[24px]" data-open={menuOpen || undefined}>
      <SkipLink />
      <MenuButton open={menuOpen} onToggle={() => setMenuOpen((o) => !o)} />
      <div className="p-4 pb-3">
        <Logo size={34} withText />
      </div>
      <div className="px-3 pb-2">
        <SearchField />
      </div>
      <nav aria-label="Pages" onKeyDown={moveAmongLinks} className="flex min-h-0 flex-1 scroll-pb-[4.5rem] flex-col gap-1 overflow-y-auto px-3">
        <NavItem to="/" icon={LayoutDashboard} label="Dashboard" />
        <NavItem to="/gamemode" icon={Gamepad2} label="Game Mode" />
        <NavItem to="/history" icon={History} label="History" />
        <div className="wide-only px-3 pb-1.5 pt-4 text-[10px] font-bold uppercase tracking-widest text-slate-600">
          Optimizations
        </div>
        <NavItem to="/all" icon={ListChecks} label="All tweaks" />
        {categories.map((c) => (
          <NavItem key={c.id} to={`/c/${c.id}`} icon={c.icon} label={c.name} sub={c.desc} />
        ))}
        {/* Held at the bottom while the list scrolls under it, so Settings is in sight at any
            window height; the list's scroll padding keeps an entry brought into view clear of it. */}
        <div className="sticky bottom-0 -mx-3 mt-auto border-t border-white/5 bg-ink-800 px-3 pb-3 pt-2">
          <NavItem to="/settings" icon={Settings} label="Settings" />
        </div>
      </nav>
    </aside>
  );
}
