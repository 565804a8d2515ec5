import { UserCog } from 'lucide-react';
import { useChangesOtherAccount } from '../store/accountsStore';

// On the card of a per-user tweak while the program runs as another account than the desktop's.
export function PerUserNote({ tweakId }: { tweakId: string }) {
  const accounts = useChangesOtherAccount(tweakId);
  if (!accounts) return null;
  return (
    <p className="mt-1 flex items-center gap-1 text-[11.5px] text-amber-300" data-testid="per-user-note">
      <UserCog size={11} aria-hidden="true" />
      Changes the settings of {accounts.program_user}, not those of {accounts.desktop_user}
    </p>
  );
}
